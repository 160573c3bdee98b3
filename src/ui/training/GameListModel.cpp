/*
 * Exposes the game entries to QML as a flat list model with one role per card field. When new
 * entries keep the same game ids in the same order, the rows stay and only dataChanged is emitted;
 * any other change resets the model.
 */
#include "GameListModel.h"

#include <QVariantList>
#include <QVariantMap>

#include <algorithm>

namespace corvanta {
namespace {

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

// Compares only game ids, pairwise and including length; two empty lists count as equal.
bool sameGames(const std::vector<GameListEntry>& a, const std::vector<GameListEntry>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const GameListEntry& x, const GameListEntry& y) { return x.game.gameId == y.game.gameId; });
}

} // namespace

void GameListModel::setEntries(std::vector<GameListEntry> entries)
{
    // An empty new list always resets, because index(0) to index(-1) would be an invalid range.
    if (!entries.empty() && sameGames(m_entries, entries)) {
        m_entries = std::move(entries);
        // Every row is reported as changed because any field but the id may differ; for example,
        // three games give rows 0 to 2.
        emit dataChanged(index(0), index(static_cast<int>(m_entries.size()) - 1));
        return;
    }
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int GameListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant GameListModel::data(const QModelIndex& index, int role) const
{
    // Invalid or out-of-range indexes yield an empty QVariant.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const GameListEntry& entry = m_entries[static_cast<std::size_t>(index.row())];
    switch (role) {
    case GameIdRole:
        return text(entry.game.gameId);
    case NameRole:
        return text(entry.game.name);
    case CoverRole:
        return text(entry.cover);
    case CategoryRole:
        return text(entry.game.categoryLabel);
    case SummaryRole:
        return text(entry.game.summary);
    case DurationRole:
        return text(entry.durationText);
    case RecommendedRole:
        return text(entry.recommendedText);
    case TagsRole: {
        QVariantList tags;
        // Each tag becomes a map with label and mark keys, so a delegate reads tags[i].label.
        for (const GameTagMark& tag : entry.tags)
            tags.push_back(QVariantMap {
                {QStringLiteral("label"), text(tag.label)}, {QStringLiteral("mark"), text(tag.mark)}});
        return tags;
    }
    case StateRole:
        return text(entry.state);
    case ReadyRole:
        // Derived from the state text; only the exact value "ready" gives true.
        return entry.state == "ready";
    case ButtonLabelRole:
        return text(entry.buttonLabel);
    case HintRole:
        return text(entry.hint);
    case DriverLineRole:
        return text(entry.driverLine);
    case MeasureHintRole:
        return text(entry.measureHint);
    case TooltipRole:
        return text(entry.buttonTooltip);
    default:
        return {};
    }
}

QHash<int, QByteArray> GameListModel::roleNames() const
{
    // Delegates see these names, which differ from the enum in places: StateRole is exposed as
    // entryState and CategoryRole as categoryLabel.
    return {
        {GameIdRole, "gameId"},
        {NameRole, "name"},
        {CoverRole, "cover"},
        {CategoryRole, "categoryLabel"},
        {SummaryRole, "summary"},
        {DurationRole, "durationText"},
        {RecommendedRole, "recommendedText"},
        {TagsRole, "tags"},
        {StateRole, "entryState"},
        {ReadyRole, "ready"},
        {ButtonLabelRole, "buttonLabel"},
        {HintRole, "hint"},
        {DriverLineRole, "driverLine"},
        {MeasureHintRole, "measureHint"},
        {TooltipRole, "buttonTooltip"},
    };
}

} // namespace corvanta
