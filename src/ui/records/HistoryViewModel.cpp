/*
 * Runs the history page. It loads every record's overview from the store and groups the rows by
 * game. It shows the selected game's rows through a RecordListModel, reads one whole record for
 * the detail dialog, and deletes records. Each asynchronous step runs as a detached coroutine
 * holding a QPointer to this object and, except for deleting, a generation number. When the
 * coroutine resumes it does nothing if the object is gone or a newer step has started. Each
 * running step sets a flag, and `busy()` combines them. `notifySettled` emits `settled` only once
 * every flag is clear. A deletion first updates the local lists and then loads the overview again.
 */
#include "HistoryViewModel.h"

#include "records/HistoryFormat.h"
#include "records/RecordStoreError.h"
#include "records/TrainingRecordStore.h"
#include "sensor/DetachedTask.h"
#include "training/GameRegistry.h"
#include "training/JsonNumber.h"

#include <QCollator>
#include <QDateTime>
#include <QJsonDocument>
#include <QLocale>

#include <algorithm>
#include <exception>
#include <utility>

namespace corvanta {

namespace {

using Json = nlohmann::ordered_json;

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

QString failureText(const std::exception& error)
{
    // Store errors carry their own message. Any other exception falls back to `what()`, read as
    // UTF-8.
    if (const auto* storeError = dynamic_cast<const RecordStoreError*>(&error))
        return storeError->message();
    return QString::fromUtf8(error.what());
}

std::optional<double> positiveTime(const std::optional<double>& ms)
{
    // Keeps a time only when it is present and above 0, so 0, negative values and NaN all become
    // nullopt.
    return ms && *ms > 0.0 ? ms : std::nullopt;
}

} // namespace

HistoryViewModel::HistoryViewModel(TrainingRecordStore& store, const GameRegistry& registry, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_registry(registry)
    , m_groups({"gameId", "gameName", "countText", "latestText", "totalText", "accessibleName"})
    , m_records(store, registry)
    , m_detailMetrics({"label", "value"})
    , m_detailSections({"title", "lines"})
{
    // Failures of the record list go to this page's error text, and its settling counts towards
    // this model's `settled`.
    connect(&m_records, &RecordListModel::failed, this, &HistoryViewModel::setError);
    connect(&m_records, &RecordListModel::settled, this, &HistoryViewModel::notifySettled);
}

QString HistoryViewModel::formatListTime(const std::optional<double>& ms)
{
    const auto time = positiveTime(ms);
    // For example, 0 or an absent time gives "--".
    if (!time)
        return QStringLiteral("--");
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(*time))
        .toString(QStringLiteral("yyyy/MM/dd HH:mm"));
}

QString HistoryViewModel::formatDetailTime(const std::optional<double>& ms)
{
    // Unlike the list format, zero and negative times are still formatted here.
    if (!ms)
        return QStringLiteral("--");
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(*ms))
        .toString(QStringLiteral("yyyy/M/d HH:mm:ss"));
}

std::optional<std::string> HistoryViewModel::registryName(const std::string& gameId) const
{
    const GameDefinition* game = m_registry.findGame(gameId);
    // Gives nullopt for a game the registry does not know, so callers can fall back to stored
    // names.
    return game != nullptr ? std::optional<std::string>(game->definition().name) : std::nullopt;
}

const RecordGroup* HistoryViewModel::selectedGroup() const
{
    const std::string id = m_selectedGameId.toStdString();
    // A linear search by id. It gives null when nothing is selected or the selected game no longer
    // has a group.
    const auto found = std::find_if(m_groupList.begin(), m_groupList.end(),
        [&id](const RecordGroup& group) { return group.gameId == id; });
    return found != m_groupList.end() ? &*found : nullptr;
}

QString HistoryViewModel::selectedGameName() const
{
    const RecordGroup* group = selectedGroup();
    return group != nullptr ? qs(group->gameName) : QString();
}

QString HistoryViewModel::selectedCountText() const
{
    const RecordGroup* group = selectedGroup();
    return group != nullptr ? QStringLiteral("训练次数 %1").arg(group->trainingCount) : QString();
}

QString HistoryViewModel::selectedTotalText() const
{
    const RecordGroup* group = selectedGroup();
    return group != nullptr
        ? QStringLiteral("累计训练 ") + qs(formatTotalTrainingTime(group->totalDurationMs))
        : QString();
}

QString HistoryViewModel::detailTitle() const
{
    if (!m_detail)
        return {};
    const Json* name = findField(*m_detail, "gameName");
    // A gameName that is not a string gives an empty title.
    return name != nullptr && name->is_string() ? qs(name->get<std::string>()) : QString();
}

QString HistoryViewModel::detailTime() const
{
    return m_detail ? formatDetailTime(finiteField(*m_detail, "completedAt")) : QString();
}

QString HistoryViewModel::detailDuration() const
{
    if (!m_detail)
        return {};
    const Json* result = findField(*m_detail, "result");
    // A missing result passes nullopt on to `formatSessionLength`.
    return qs(formatSessionLength(result != nullptr ? finiteField(*result, "durationMs") : std::nullopt));
}

void HistoryViewModel::setError(const QString& text)
{
    // An empty text clears the error, and an unchanged text emits nothing.
    if (text == m_errorText)
        return;
    m_errorText = text;
    emit errorTextChanged();
}

void HistoryViewModel::notifySettled()
{
    if (!busy())
        emit settled();
}

void HistoryViewModel::load()
{
    m_loading = true;
    emit overviewChanged();
    // The new generation makes any earlier overview load drop its answer.
    startDetached(this, &HistoryViewModel::loadOverview, ++m_overviewGeneration);
}

QCoro::Task<> HistoryViewModel::loadOverview(QPointer<HistoryViewModel> self, unsigned generation)
{
    std::vector<RecordOverview> rows;
    QString failure;
    try {
        rows = co_await m_store.listOverview();
    } catch (const std::exception& error) {
        // On failure the rows stay empty, so the page shows no groups together with the error.
        failure = failureText(error);
    }
    // The short-circuit reads the generation only while the object is still alive.
    if (!self || generation != m_overviewGeneration)
        co_return;
    m_loading = false;
    m_overview = std::move(rows);
    // A successful load passes an empty failure, which clears any earlier error.
    setError(failure);
    regroup();
    emit overviewChanged();
    notifySettled();
}

void HistoryViewModel::regroup()
{
    // Game names are compared with a Chinese-locale collator rather than byte by byte. The
    // collator is given to the grouping as its ordering.
    QCollator collator {QLocale(QLocale::Chinese, QLocale::China)};
    m_groupList = groupRecordsByGame(
        m_overview, [this](const std::string& gameId) { return registryName(gameId); },
        [&collator](const std::string& left, const std::string& right) {
            return collator.compare(qs(left), qs(right)) < 0;
        });
    QList<QVariantList> rows;
    for (const auto& group : m_groupList) {
        const QString name = qs(group.gameName);
        rows.push_back({qs(group.gameId), name, QStringLiteral("%1 次").arg(group.trainingCount),
            formatListTime(group.latestCompletedAt), qs(formatTotalTrainingTime(group.totalDurationMs)),
            QStringLiteral("查看%1的%2条训练记录").arg(name).arg(group.trainingCount)});
    }
    m_groups.setRows(std::move(rows));
    // When the selected game's last record has gone, the selection and its list are cleared.
    if (!m_selectedGameId.isEmpty() && selectedGroup() == nullptr) {
        m_selectedGameId.clear();
        m_records.clear();
    }
    emit selectionChanged();
}

void HistoryViewModel::selectGame(const QString& gameId)
{
    // Closing the detail first also invalidates any detail still loading for the previous game.
    closeDetail();
    m_selectedGameId = gameId;
    m_recordsLoading = true;
    m_records.clear();
    emit selectionChanged();
    startDetached(this, &HistoryViewModel::loadGame, ++m_gameGeneration);
}

QCoro::Task<> HistoryViewModel::loadGame(QPointer<HistoryViewModel> self, unsigned generation)
{
    // The overview already holds the game's sessions in the list's order.
    const RecordGroup* group = selectedGroup();
    // A game with no group shows an empty list.
    m_records.show(group != nullptr ? group->records : std::vector<RecordOverview> {});
    co_await m_records.loadFirstBlock();
    if (!self || generation != m_gameGeneration)
        co_return;
    m_recordsLoading = false;
    emit selectionChanged();
    notifySettled();
}

void HistoryViewModel::clearSelection()
{
    closeDetail();
    // Bumping the generation makes a pending `loadGame` drop its answer.
    ++m_gameGeneration;
    m_recordsLoading = false;
    m_selectedGameId.clear();
    m_records.clear();
    emit selectionChanged();
}

void HistoryViewModel::openDetail(const QString& recordId)
{
    m_detailLoading = true;
    startDetached(this, &HistoryViewModel::loadDetail, recordId, ++m_detailGeneration);
}

QCoro::Task<> HistoryViewModel::loadDetail(
    QPointer<HistoryViewModel> self, QString recordId, unsigned generation)
{
    std::optional<Json> record;
    QString failure;
    try {
        record = co_await m_store.getById(recordId);
    } catch (const std::exception& error) {
        failure = failureText(error);
    }
    if (!self || generation != m_detailGeneration)
        co_return;
    m_detailLoading = false;
    // There is no record either because the store threw an error or because it returned nothing.
    // The second case shows the unreadable-record text.
    if (!record) {
        setError(failure.isEmpty() ? QString::fromUtf8(kUnreadableRecord) : failure);
        notifySettled();
        co_return;
    }
    const auto presentation = presentRecord(m_registry, *record);
    QList<QVariantList> metrics;
    QList<QVariantList> sections;
    // When the record cannot be presented, the metrics and sections are left empty and the note
    // explains why.
    if (presentation) {
        for (const auto& metric : presentation->metrics)
            metrics.push_back({qs(metric.label), qs(metric.value)});
        for (const auto& section : presentation->sections) {
            QStringList lines;
            for (const auto& item : section.items)
                lines.push_back(qs(formatPresentationItem(item)));
            // Each section's items become one newline-separated text.
            sections.push_back({qs(section.title), lines.join(QLatin1Char('\n'))});
        }
    }
    m_detailMetrics.setRows(std::move(metrics));
    m_detailSections.setRows(std::move(sections));
    m_detailNote = presentation ? QString() : QStringLiteral("当前版本无法解析该游戏的详细结果。");
    const Json* profile = findField(*record, "motionProfile");
    m_detailProfileLines.clear();
    // A record without a motionProfile passes a null JSON value.
    for (const auto& line : describeMotionProfile(profile != nullptr ? *profile : Json()))
        m_detailProfileLines.push_back(qs(line));
    // The `replace` error handler swaps invalid UTF-8 instead of throwing. Qt then parses the dump
    // into a QVariant for QML.
    m_detailRecord = QJsonDocument::fromJson(
        QByteArray::fromStdString(record->dump(-1, ' ', false, Json::error_handler_t::replace)))
                         .toVariant();
    m_detail = std::move(record);
    emit detailChanged();
    notifySettled();
}

void HistoryViewModel::closeDetail()
{
    // The generation is bumped even when nothing is open, so a detail still loading is dropped.
    ++m_detailGeneration;
    m_detailLoading = false;
    if (!m_detail)
        return;
    m_detail.reset();
    m_detailRecord = QVariant();
    emit detailChanged();
}

QString HistoryViewModel::deleteQuestion(const QString& recordId) const
{
    const std::string id = recordId.toStdString();
    const auto row = std::find_if(m_overview.begin(), m_overview.end(),
        [&id](const RecordOverview& overview) { return overview.id == id; });
    QString name = selectedGameName();
    // The name comes from the selected game first, then the registry, then the stored gameName,
    // and last the id itself.
    if (name.isEmpty() && row != m_overview.end()) {
        name = qs(registryName(row->gameId).value_or(row->gameName.value_or(row->gameId)));
    }
    const QString time = formatListTime(row != m_overview.end() ? row->completedAt : std::nullopt);
    return QStringLiteral("确认删除“%1”\n%2 的训练记录吗？").arg(name, time);
}

void HistoryViewModel::deleteRecord(const QString& recordId)
{
    m_deleting = true;
    // Deleting takes no generation, so `removeRecord` checks only that the object is still alive.
    startDetached(this, &HistoryViewModel::removeRecord, recordId);
}

QCoro::Task<> HistoryViewModel::removeRecord(QPointer<HistoryViewModel> self, QString recordId)
{
    QString failure;
    try {
        co_await m_store.deleteRecord(recordId);
    } catch (const std::exception& error) {
        failure = failureText(error);
    }
    if (!self)
        co_return;
    m_deleting = false;
    if (!failure.isEmpty()) {
        // The store's message follows the fixed prefix, giving for example "删除训练记录失败：" followed by
        // that message.
        setError(QString::fromUtf8(kDeleteFailed) + failure);
        notifySettled();
        co_return;
    }
    const std::string id = recordId.toStdString();
    // The row is removed locally first so the page updates before the overview reload returns.
    std::erase_if(m_overview, [&id](const RecordOverview& row) { return row.id == id; });
    m_records.removeRecord(recordId);
    // The detail is closed only when it shows the deleted record. Its JSON id is compared with the
    // id string.
    if (m_detail && findField(*m_detail, "id") != nullptr && *findField(*m_detail, "id") == id)
        closeDetail();
    regroup();
    emit overviewChanged();
    // `m_deleting` is already false, so `settled` comes from the overview load started here.
    load();
}

} // namespace corvanta
