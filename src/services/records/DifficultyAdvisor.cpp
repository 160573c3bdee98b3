/*
 * Caches per-game adaptive-difficulty proposals behind a stored on/off choice. refresh starts a
 * detached coroutine that reads each adaptive game's history from the record store and computes
 * its proposal; the map is replaced and proposalsChanged emitted only if every read succeeded and
 * no newer run began, so proposal() answers at once from whatever run finished last.
 */
#include "records/DifficultyAdvisor.h"

#include "records/TrainingRecordStore.h"
#include "sensor/DetachedTask.h"
#include "storage/KeyValueStore.h"
#include "training/AdaptiveDifficulty.h"
#include "training/GameRegistry.h"

#include <QLoggingCategory>

#include <exception>

namespace corvanta {

Q_LOGGING_CATEGORY(lcDifficulty, "corvanta.services.difficulty")

namespace {

constexpr const char* kOn = "true";
constexpr const char* kOff = "false";

} // namespace

DifficultyAdvisor::DifficultyAdvisor(
    KeyValueStore& store, TrainingRecordStore& records, const GameRegistry& registry, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_records(records)
    , m_registry(registry)
{
    refresh();
}

bool DifficultyAdvisor::enabled() const
{
    // Anything but the exact stored "true" (a missing or damaged value) leaves the defaults in force.
    return m_store.get(QString::fromLatin1(kSettingKey)) == QString::fromLatin1(kOn);
}

void DifficultyAdvisor::setEnabled(bool enabled)
{
    // Writing only on a real change keeps enabledChanged and a refresh from firing for a repeated
    // choice.
    if (enabled == this->enabled())
        return;
    m_store.set(QString::fromLatin1(kSettingKey), QString::fromLatin1(enabled ? kOn : kOff));
    emit enabledChanged();
    refresh();
}

std::optional<double> DifficultyAdvisor::proposal(const std::string& gameId) const
{
    if (!enabled())
        return std::nullopt;
    const auto found = m_proposals.find(gameId);
    if (found == m_proposals.end())
        return std::nullopt;
    return found->second;
}

void DifficultyAdvisor::refresh()
{
    if (enabled())
        startDetached(this, &DifficultyAdvisor::runRefresh);
}

QCoro::Task<> DifficultyAdvisor::runRefresh(QPointer<DifficultyAdvisor> self)
{
    // Each run takes a new number; an older run still awaiting when a newer one starts sees the
    // mismatch after its await and ends without touching m_proposals.
    const int generation = ++m_generation;
    std::map<std::string, double> proposals;
    for (const GameDefinition* game : m_registry.adaptiveGames()) {
        const std::string id = game->definition().id;
        std::vector<nlohmann::ordered_json> records;
        try {
            records = co_await m_records.listGame(QString::fromStdString(id));
        } catch (const std::exception& error) {
            if (self)
                qCWarning(lcDifficulty) << "history not read, proposals kept:" << error.what();
            co_return;
        }
        // A null self means the advisor was destroyed during the await, so no member may be
        // touched.
        if (!self || generation != m_generation)
            co_return;
        proposals[id] = proposeDifficulty(*game->adaptiveDifficulty(), records);
    }
    m_proposals = std::move(proposals);
    emit proposalsChanged();
}

} // namespace corvanta
