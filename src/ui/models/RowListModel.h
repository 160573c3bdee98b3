#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace corvanta {

/// Rows of values computed by a view-model, one role per named column; delegates read them as required
/// properties. Replacing the rows resets the model.
class RowListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by a view-model")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    explicit RowListModel(QList<QByteArray> roles, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// Each row holds one value per role, in the order the roles were given.
    void setRows(QList<QVariantList> rows);
    [[nodiscard]] const QList<QVariantList>& rows() const { return m_rows; }
    /// The value of a column by role name, for tests and view-models.
    [[nodiscard]] QVariant value(int row, const QByteArray& role) const;

signals:
    void countChanged();

private:
    QList<QByteArray> m_roles;
    QList<QVariantList> m_rows;
};

} // namespace corvanta
