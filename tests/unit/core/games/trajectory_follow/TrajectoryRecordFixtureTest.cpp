// Plays a whole scripted session and keeps the resulting training record as a shared fixture: the scene,
// replay tool and benchmark draw it. Set CORVANTA_REGENERATE_FIXTURES=1 to rewrite the file after a
// deliberate change of the stored shape.
#include "../FixtureRecord.h"
#include "TrajectoryDriver.h"
#include "games/BuiltinGames.h"
#include "games/trajectory_follow/TrajectoryFollowDefinition.h"
#include "games/trajectory_follow/TrajectoryReplayPlayer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;

// The path is built from a directory given at compile time, so the fixture is found wherever the
// tests run from.
const char* const kFixturePath = CORVANTA_TEST_DATA_DIR "/replay/trajectory-follow-record.json";

/// A scripted player: sensor input every 20 ms, frames every 10 ms. It closes a quarter of its distance
/// to the guide per input (about 80 ms behind it) and loses the sensor for 1.5 s at 25 s of play.
Json playScriptedSession()
{
    const TrajectoryFollowDefinition definition;
    testing::TrajectoryDriver driver;
    double x = 0.0;
    double y = 0.0;
    bool connected = true;
    double disconnectedAt = -1.0;
    driver.startPlaying();
    // The frame cap is a guard: 20000 frames of 10 ms is 200 s of clock, far past the 60 s
    // session. The loop normally ends when the game logs its single result.
    for (int frame = 0; driver.log.results.empty() && frame < 20000; ++frame) {
        // The input drops once, the first time 25 s of play have elapsed. It keeps the last
        // position but reports itself as disconnected, which the game records as a pause.
        if (disconnectedAt < 0.0 && driver.elapsed() >= 25000.0) {
            connected = false;
            disconnectedAt = driver.now;
            driver.setInput({x, y, false, false, 0.0});
        }
        // The outage is timed on the clock (`now`), not on play time, because play time stands
        // still while paused. The game is then resumed explicitly. Without that resume the session
        // would never finish.
        if (!connected && driver.now - disconnectedAt >= 1500.0) {
            connected = true;
            driver.setInput(testing::TrajectoryDriver::live(x, y));
            driver.game.resume(driver.now);
        }
        // With 10 ms frames, acting on even frames only gives one input every 20 ms. Each input
        // moves the dot a quarter of the remaining distance toward the guide's current point.
        if (connected && frame % 2 == 0) {
            const ReplaySample guide = referencePoint(driver.game.config(), driver.elapsed());
            x += (guide.x - x) / 4.0;
            y += (guide.y - y) / 4.0;
            driver.setInput(testing::TrajectoryDriver::live(x, y));
        }
        driver.step(testing::TrajectoryDriver::kFrameMs);
    }
    EXPECT_EQ(driver.log.results.size(), 1U);
    // If no result was logged, an empty object keeps the helper going, so the failed expectation
    // above is what gets reported instead of a read past the end of the vector.
    const GameResult result = driver.log.results.empty() ? GameResult::object() : driver.log.results[0];
    return testing::fixtureRecord(definition, "fixture-trajectory-follow-0001", result, driver.recorder);
}

TEST(TrajectoryRecordFixtureTest, ScriptedSessionMatchesStoredFixture)
{
    const Json record = playScriptedSession();
    const Json& result = record["result"];
    EXPECT_EQ(result["durationMs"], 60000);
    EXPECT_EQ(result["sampleCount"], 1500) << "a pause stops the guide, so no measurement is lost";
    EXPECT_LT(result["averageTrackingError"].get<double>(), 0.05);
    EXPECT_GT(result["inToleranceRatio"].get<double>(), 0.95);
    std::vector<std::string> types;
    for (const Json& event : record["replay"]["events"]) {
        types.push_back(event["type"]);
    }
    // Exactly one reference path is written first, then the single outage's pause and resume, in
    // that order.
    EXPECT_EQ(types, (std::vector<std::string> {"reference-path", "pause", "resume"}));

    // The freshly played record is checked against the stored file. The structure must match by
    // shape, and the game configuration must match value for value.
    const Json stored = testing::storedFixture(kFixturePath, record);
    ASSERT_TRUE(stored.is_object()) << kFixturePath;
    EXPECT_EQ(testing::shapeOf(stored), testing::shapeOf(record));
    EXPECT_EQ(stored["gameConfig"], record["gameConfig"]);
}

TEST(TrajectoryRecordFixtureTest, StoredFixturePresentsAndReplays)
{
    const Json stored = testing::readFixture(kFixturePath);
    ASSERT_TRUE(stored.is_object()) << kFixturePath;
    const GameRegistry registry = makeBuiltinGameRegistry();
    const auto presentation = presentRecord(registry, stored);
    ASSERT_TRUE(presentation.has_value());
    EXPECT_EQ(presentation->title, "8字轨迹跟随");
    EXPECT_EQ(presentation->metrics[0].label, "范围内比例");

    const GameDefinition* game = registry.findGame(stored["gameId"].get<std::string>());
    ASSERT_NE(game, nullptr);
    const std::unique_ptr<ReplayPlayer> base = game->createReplayPlayer();
    auto* player = dynamic_cast<TrajectoryReplayPlayer*>(base.get());
    ASSERT_NE(player, nullptr);
    player->load(stored["replay"], stored["gameConfig"]);
    // 1501 reference samples are consistent with one point every 40 ms over the 60 s run, with
    // both ends included.
    EXPECT_EQ(player->referenceSamples().size(), 1501U);
    EXPECT_EQ(player->getSnapshot().durationMs, 60000.0);
    const TrajectoryReplayFrame frame = player->frameAt(10000.0);
    ASSERT_TRUE(frame.dot && frame.guide);
    // Ten seconds in, the replayed dot lies within 0.18 of the guide, which is the default
    // tolerance radius.
    EXPECT_LT(std::hypot(frame.dot->x - frame.guide->x, frame.dot->y - frame.guide->y), 0.18);
}

} // namespace
} // namespace corvanta
