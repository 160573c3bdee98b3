#pragma once

#include "devices/GameListEntry.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace corvanta {

/// The game list's cards in catalogue order.
class GameListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by GameSelectViewModel")

public:
    enum Role {
        GameIdRole = Qt::UserRole + 1,
        NameRole,
        CoverRole,
        CategoryRole,
        SummaryRole,
        DurationRole,
        RecommendedRole,
        TagsRole,
        StateRole,
        ReadyRole,
        ButtonLabelRole,
        HintRole,
        DriverLineRole,
        MeasureHintRole,
        TooltipRole,
    };

    using QAbstractListModel::QAbstractListModel;

    /// Same games in the same order update in place, so the focused card keeps its focus.
    void setEntries(std::vector<GameListEntry> entries);
    [[nodiscard]] const std::vector<GameListEntry>& entries() const { return m_entries; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<GameListEntry> m_entries;
};

} // namespace corvanta
