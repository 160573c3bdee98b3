#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace corvanta {

/// A list of rows of display texts for QML, one role per column name. The history's lists are texts
/// computed in C++; the views only lay them out.
class TextRowListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by a view-model")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    explicit TextRowListModel(QList<QByteArray> roles, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// Each row holds one text per role, in the order the roles were given.
    void setRows(QList<QStringList> rows);
    [[nodiscard]] const QList<QStringList>& rows() const { return m_rows; }

signals:
    void countChanged();

private:
    QList<QByteArray> m_roles;
    QList<QStringList> m_rows;
};

} // namespace corvanta
