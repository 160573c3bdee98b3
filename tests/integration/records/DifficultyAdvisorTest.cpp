/*
 * Runs DifficultyAdvisor over a real key-value store and records database sharing one temporary
 * directory, with the built-in game registry. The advisor reads its on/off setting from the store
 * when constructed, and setEnabled writes it back. Proposals are computed asynchronously and
 * announced by proposalsChanged, which the tests await after enabling or refresh. The tests check
 * which stored words turn the advisor on and what it proposes for given histories.
 */
#include "records/DifficultyAdvisor.h"

#include "AwaitTask.h"
#include "games/BuiltinGames.h"
#include "records/TrainingRecordStore.h"
#include "storage/KeyValueStore.h"

#include <QCoroSignal>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;

// A schema-2 record with no motion profile or device; only the game, time, config and result vary.
Json record(
    const std::string& id, const std::string& gameId, std::int64_t completedAt, Json config, Json result)
{
    return {{"schemaVersion", 2}, {"id", id}, {"gameId", gameId}, {"gameName", gameId},
        {"completedAt", completedAt}, {"result", std::move(result)}, {"motionProfile", nullptr},
        {"gameConfig", std::move(config)}, {"device", nullptr}};
}

/// Runs the event loop until the advisor's proposals are current again; false after 10 s without.
bool proposalsArrive(DifficultyAdvisor& advisor)
{
    return testing::awaitTask([](DifficultyAdvisor* target) -> QCoro::Task<bool> {
        const auto arrived
            = co_await qCoro(target, &DifficultyAdvisor::proposalsChanged, std::chrono::seconds {10});
        co_return arrived.has_value();
    }(&advisor));
}

/// The advisor over real files: the key-value store and the records database in one data directory.
class DifficultyAdvisorTest : public ::testing::Test {
protected:
    void save(const Json& value) { testing::awaitTask(m_records.save(value)); }

    // nullopt removes the key, so the no-setting case differs from an empty string.
    void setStored(const std::optional<QString>& value)
    {
        if (value)
            m_store.set(QString::fromLatin1(DifficultyAdvisor::kSettingKey), *value);
        else
            m_store.remove(QString::fromLatin1(DifficultyAdvisor::kSettingKey));
    }

    /// Refreshes and waits until the proposals are current.
    static void settle(DifficultyAdvisor& advisor)
    {
        advisor.refresh();
        ASSERT_TRUE(proposalsArrive(advisor));
    }

    QTemporaryDir m_dir;
    KeyValueStore m_store {m_dir.path()};
    TrainingRecordStore m_records {m_dir.path()};
    GameRegistry m_registry = makeBuiltinGameRegistry();
};

TEST_F(DifficultyAdvisorTest, OnlyTheStoredWordTrueSwitchesItOn)
{
    // Only the exact word "true" enables: a missing value, "false", "TRUE", "1" and empty all
    // leave it off.
    const struct {
        std::optional<QString> stored;
        bool enabled;
    } cases[] = {{std::nullopt, false}, {QStringLiteral("true"), true}, {QStringLiteral("false"), false},
        {QStringLiteral("TRUE"), false}, {QStringLiteral("1"), false}, {QString(), false}};
    for (const auto& c : cases) {
        setStored(c.stored);
        // A fresh advisor per case, since the setting is read at construction.
        const DifficultyAdvisor advisor(m_store, m_records, m_registry);
        EXPECT_EQ(advisor.enabled(), c.enabled) << c.stored.value_or(QStringLiteral("(none)")).toStdString();
    }
}

TEST_F(DifficultyAdvisorTest, ProposesFromTheStoredHistoryAndFollowsNewSessions)
{
    const Json reach {{"targetDistance", 0.7}};
    std::int64_t completedAt = 1000;
    // Three target-reach sessions at distance 0.7 with 0.95 success, completed at 1001 to 1003.
    for (const char* id : {"r0", "r1", "r2"})
        save(record(id, "target-reach", ++completedAt, reach, {{"successRate", 0.95}}));
    save(record("t1", "trajectory-follow", 1000, {{"toleranceRadius", 0.18}}, {{"inToleranceRatio", 0.5}}));
    save(record("k1", "kart-racing", 1000, Json::object(), {{"durationMs", 70000}}));

    DifficultyAdvisor advisor(m_store, m_records, m_registry);
    EXPECT_FALSE(advisor.proposal("target-reach").has_value()); // off by default
    int enabledChanges = 0;
    QObject::connect(&advisor, &DifficultyAdvisor::enabledChanged, [&enabledChanges] { ++enabledChanges; });
    advisor.setEnabled(true);
    advisor.setEnabled(true);
    // Enabling twice signals once: setting the same value again changes nothing.
    EXPECT_EQ(enabledChanges, 1);
    ASSERT_TRUE(proposalsArrive(advisor));
    // After three strong sessions, target-reach rises from 0.7 to 0.75; trajectory-follow at
    // tolerance 0.18, with half the time in tolerance, is proposed 0.2; kart-racing gets no
    // proposal.
    EXPECT_EQ(advisor.proposal("target-reach"), 0.75);
    EXPECT_EQ(advisor.proposal("trajectory-follow"), 0.2);
    EXPECT_FALSE(advisor.proposal("kart-racing").has_value());

    // The next session at the new distance went badly: back one step.
    save(record("r9", "target-reach", 2000, {{"targetDistance", 0.75}}, {{"successRate", 0.5}}));
    settle(advisor);
    // The newer session at 0.75 with 0.5 success brings the proposal back to 0.7.
    EXPECT_EQ(advisor.proposal("target-reach"), 0.7);

    advisor.setEnabled(false);
    // Disabling stores the word "false" and withdraws the proposals immediately, without waiting
    // for a signal.
    EXPECT_EQ(m_store.get(QString::fromLatin1(DifficultyAdvisor::kSettingKey)), QStringLiteral("false"));
    EXPECT_FALSE(advisor.proposal("target-reach").has_value());
}

TEST_F(DifficultyAdvisorTest, AStoredSettingIsReadOnStartUp)
{
    save(record("r1", "target-reach", 1000, {{"targetDistance", 0.5}}, {{"successRate", 0.2}}));
    setStored(QStringLiteral("true"));
    DifficultyAdvisor advisor(m_store, m_records, m_registry);
    ASSERT_TRUE(proposalsArrive(advisor));
    // One weak session at 0.5 with 0.2 success gives 0.45; trajectory-follow, with no history, is
    // proposed 0.18.
    EXPECT_EQ(advisor.proposal("target-reach"), 0.45);
    EXPECT_EQ(advisor.proposal("trajectory-follow"), 0.18);
}

} // namespace
} // namespace corvanta
