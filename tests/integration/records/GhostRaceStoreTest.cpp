/*
 * Checks that TrainingRecordStore::findGhost picks the river-drift ghost from saved records, and
 * that GhostSettingsRepository keeps its per-game switch as a JSON object in the key-value store.
 */
#include "../../unit/core/games/FixtureRecord.h"
#include "AwaitTask.h"
#include "records/GhostSettings.h"
#include "records/TrainingRecordStore.h"
#include "storage/KeyValueStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;

/// The ghost prepared from a real record file, in a fresh data directory.
class GhostRaceStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<const GhostRun> find(const Json& config)
    {
        return testing::awaitTask(m_records.findGhost(QStringLiteral("river-drift"), config));
    }

    QTemporaryDir m_dir;
    TrainingRecordStore m_records {m_dir.path()};
};

TEST_F(GhostRaceStoreTest, TheBestUsableSessionIsPreparedAndADamagedBestIsSkipped)
{
    const Json good = testing::replayFixture("river-drift");
    // An empty store yields no ghost.
    EXPECT_EQ(find(good["gameConfig"]), nullptr);

    Json damaged = good;
    damaged["id"] = "damaged-best";
    damaged["completedAt"] = good["completedAt"].get<std::int64_t>() + 1;
    damaged["result"]["collectedCoins"] = 90;
    damaged["replay"]["events"] = Json::array(); // without "river-start" the replay cannot be re-simulated
    Json worse = good;
    worse["id"] = "worse";
    worse["result"]["collectedCoins"] = 10;
    for (const Json& record : {worse, damaged, good})
        testing::awaitTask(m_records.save(record));

    // damaged is newer and has 90 coins, while worse has 10; the chosen ghost must still be good,
    // since damaged's replay lacks the event needed to re-simulate it.
    const auto ghost = find(good["gameConfig"]);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->sessionId(), good["id"].get<std::string>());
    EXPECT_FALSE(ghost->poses().empty());

    // A config that differs only in sessionDurationMs finds no ghost.
    Json otherConfig = good["gameConfig"];
    otherConfig["sessionDurationMs"] = 1;
    EXPECT_EQ(find(otherConfig), nullptr);
}

TEST(GhostSettingsTest, TheSwitchIsRememberedPerGameAndUnreadableValuesMeanOff)
{
    QTemporaryDir dir;
    KeyValueStore store(dir.path());
    const QString key = QString::fromLatin1(GhostSettingsRepository::kStorageKey);
    // An empty value, non-JSON, a non-object and a non-boolean value all read as off.
    for (const char* stored : {"", "not json", "[true]", R"({"kart-racing": "yes"})"}) {
        store.set(key, QString::fromUtf8(stored));
        EXPECT_FALSE(GhostSettingsRepository(store).enabled("kart-racing")) << stored;
    }
    GhostSettingsRepository settings(store);
    settings.setEnabled("kart-racing", true);
    settings.setEnabled("river-drift", false);
    const GhostSettingsRepository reopened(store);
    EXPECT_TRUE(reopened.enabled("kart-racing"));
    EXPECT_FALSE(reopened.enabled("river-drift"));
    EXPECT_FALSE(reopened.enabled("target-reach"));
    // Both switches are stored, compactly, in one object; a game never set reads as off.
    EXPECT_EQ(store.get(key), QStringLiteral(R"({"kart-racing":true,"river-drift":false})"));
}

} // namespace
} // namespace corvanta
