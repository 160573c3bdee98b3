#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace corvanta {

/// A list of texts for QML (release notes, policy labels), each row's text under the role "label".
class UpdateTextListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the update view-models")

public:
    enum Role { LabelRole = Qt::UserRole + 1 };

    explicit UpdateTextListModel(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QStringList& texts() const { return m_texts; }
    /// Resets the list only when the texts differ, so views keep their state on equal snapshots.
    void setTexts(const QStringList& texts);

private:
    QStringList m_texts;
};

} // namespace corvanta
