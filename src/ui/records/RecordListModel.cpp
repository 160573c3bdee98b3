/*
 * Serves a game's history rows to QML views, keeping the overview rows handed to show() and
 * filling the main-result column lazily from the store. data() answers id, time and length from
 * the row itself. For the main result it looks in m_mainResults, and on a miss it calls
 * requestBlock() for the row's block of kBlockRows rows, which schedules loadBlock() on a later
 * turn of the event loop. m_pendingBlocks stops a block from being requested twice, and
 * m_generation, bumped by clear(), lets a load started for older rows drop its outcome. settled()
 * is emitted once no block remains pending.
 */
#include "RecordListModel.h"

#include "HistoryViewModel.h"
#include "records/HistoryFormat.h"
#include "records/RecordStoreError.h"
#include "records/TrainingRecord.h"
#include "records/TrainingRecordStore.h"
#include "sensor/DetachedTask.h"
#include "training/GameRegistry.h"

#include <QTimer>

#include <algorithm>
#include <exception>
#include <utility>

namespace corvanta {

RecordListModel::RecordListModel(TrainingRecordStore& store, const GameRegistry& registry, QObject* parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_registry(registry)
{
}

int RecordListModel::rowCount(const QModelIndex& parent) const
{
    // Flat list: only the invisible root has children, so any valid parent reports zero rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QHash<int, QByteArray> RecordListModel::roleNames() const
{
    return {{RecordIdRole, "recordId"}, {TimeTextRole, "timeText"}, {LengthTextRole, "lengthText"},
        {MainResultRole, "mainResult"}};
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= m_rows.size())
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const RecordOverview& overview = m_rows[row];
    switch (role) {
    case RecordIdRole:
        return QString::fromStdString(overview.id);
    case TimeTextRole:
        return HistoryViewModel::formatListTime(overview.completedAt);
    case LengthTextRole:
        return QString::fromStdString(formatSessionLength(overview.durationMs));
    case MainResultRole: {
        const auto found = m_mainResults.find(overview.id);
        if (found != m_mainResults.end())
            return found->second;
        // Row 85 with kBlockRows 40 asks for block 2 (rows 80 to 119); the empty text stands until
        // loadBlock() fills the cache and emits dataChanged.
        requestBlock(row / kBlockRows);
        return QString();
    }
    default:
        return {};
    }
}

QVariant RecordListModel::value(int row, const QByteArray& role) const
{
    // The role name is mapped back to its number through roleNames(); an unknown name gives key 0,
    // which falls to the default case and yields an empty QVariant, as does an out-of-range row.
    return data(index(row), roleNames().key(role));
}

void RecordListModel::show(std::vector<RecordOverview> rows)
{
    // clear() bumps the generation first, so a block still loading for the previous rows is
    // discarded when it returns.
    clear();
    if (rows.empty())
        return;
    // The first block is read by loadFirstBlock(); views reading the rows meanwhile find it asked for.
    m_pendingBlocks.insert(0);
    beginInsertRows({}, 0, static_cast<int>(rows.size()) - 1);
    m_rows = std::move(rows);
    endInsertRows();
    emit countChanged();
}

QCoro::Task<> RecordListModel::loadFirstBlock()
{
    if (m_rows.empty())
        co_return;
    const QPointer<RecordListModel> self(this);
    // The generation is captured before awaiting, so a clear() or show() during the read makes
    // loadBlock drop its results.
    const unsigned generation = m_generation;
    co_await loadBlock(self, 0, generation);
}

void RecordListModel::clear()
{
    // Incremented even when nothing is shown, so a load in flight is invalidated; pending markers
    // are dropped too, so blocks of new rows can be requested again.
    ++m_generation;
    m_pendingBlocks.clear();
    // Already empty: no reset and no countChanged.
    if (m_rows.empty() && m_mainResults.empty())
        return;
    beginResetModel();
    m_rows.clear();
    m_mainResults.clear();
    endResetModel();
    emit countChanged();
}

void RecordListModel::removeRecord(const QString& recordId)
{
    const std::string id = recordId.toStdString();
    const auto found = std::find_if(
        m_rows.begin(), m_rows.end(), [&id](const RecordOverview& row) { return row.id == id; });
    if (found == m_rows.end())
        return;
    // Only the first row with this id is removed, and the id's cached main result goes with it.
    const int row = static_cast<int>(found - m_rows.begin());
    beginRemoveRows({}, row, row);
    m_rows.erase(found);
    m_mainResults.erase(id);
    endRemoveRows();
    emit countChanged();
}

void RecordListModel::requestBlock(std::size_t block) const
{
    // A block already pending returns here, so repeated data() calls for its rows start a single
    // load.
    if (!m_pendingBlocks.insert(block).second)
        return;
    // Not from inside data(): the view is in the middle of reading the model.
    auto* self = const_cast<RecordListModel*>(this);
    // The model is the timer's context object, so the call is dropped if the model is destroyed
    // before it fires; the generation is captured at request time.
    QTimer::singleShot(0, self, [self, block, generation = m_generation] {
        startDetached(self, &RecordListModel::loadBlock, block, generation);
    });
}

QCoro::Task<> RecordListModel::loadBlock(
    QPointer<RecordListModel> self, std::size_t block, unsigned generation)
{
    if (generation != m_generation)
        co_return;
    // Both ends are clamped to the row count: with 90 rows, block 2 covers rows 80 to 89, and a
    // block past the end, possible after removals, reads no ids.
    const std::size_t first = std::min(block * kBlockRows, m_rows.size());
    const std::size_t last = std::min(first + kBlockRows, m_rows.size());
    std::vector<std::string> ids;
    for (std::size_t row = first; row < last; ++row)
        ids.push_back(m_rows[row].id);
    std::vector<TrainingRecordStore::Record> records;
    QString failure;
    try {
        records = co_await m_store.listByIds(ids);
    } catch (const std::exception& error) {
        const auto* storeError = dynamic_cast<const RecordStoreError*>(&error);
        failure = storeError != nullptr ? storeError->message() : QString::fromUtf8(error.what());
    }
    // self covers the model being destroyed while the read was suspended; the generation check
    // drops results meant for rows replaced since.
    if (!self || generation != m_generation)
        co_return;
    // The block leaves the pending set on failure too, so a later data() call for its rows asks
    // again.
    m_pendingBlocks.erase(block);
    if (!failure.isEmpty()) {
        emit failed(failure);
    } else {
        // Every id asked for gets its text; a record that could not be read has no presentation.
        for (const auto& id : ids)
            m_mainResults[id] = QString::fromStdString(formatMainResult(std::nullopt));
        // Records read successfully overwrite the placeholder for their id; a record whose id
        // recordId() cannot give keeps it.
        for (const auto& record : records) {
            if (const auto id = recordId(record))
                m_mainResults[*id]
                    = QString::fromStdString(formatMainResult(presentRecord(m_registry, record)));
        }
        // Rows may have moved since the block was asked for (a deletion): refresh every shown row.
        if (!m_rows.empty())
            emit dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1), {MainResultRole});
    }
    // settled() follows success and failure alike, once no other block is still pending.
    if (m_pendingBlocks.empty())
        emit settled();
}

} // namespace corvanta
