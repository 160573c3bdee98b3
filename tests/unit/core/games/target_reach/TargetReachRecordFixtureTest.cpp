// Plays a whole scripted session and keeps the resulting training record as a shared fixture: the scene
// and replay tool tests draw it. Set CORVANTA_REGENERATE_FIXTURES=1 to rewrite the file after a
// deliberate change of the stored shape.
#include "../FixtureRecord.h"
#include "TargetReachDriver.h"
#include "games/BuiltinGames.h"
#include "games/target_reach/TargetReachDefinition.h"
#include "games/target_reach/TargetReachReplayPlayer.h"
#include "replay/ReplayRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;

const char* const kFixturePath = CORVANTA_TEST_DATA_DIR "/replay/target-reach-record.json";

/// Deterministic on every platform: the engine's sequence is fixed by the standard, the modulo too.
IndexPicker seededPicker()
{
    auto engine = std::make_shared<std::mt19937>(2026);
    return [engine](std::size_t count) { return static_cast<std::size_t>((*engine)() % count); };
}

/// A scripted player: sensor input every 20 ms, frames every 10 ms. It reacts 250 ms after a target
/// appears, glides there in about 300 ms, holds, and glides back during the feedback; it ignores the
/// fifth target (a time-out) and loses the sensor for two seconds during the eighth.
Json playScriptedSession()
{
    const TargetReachDefinition definition;
    testing::TargetReachDriver driver(TargetReachConfig {}, seededPicker());
    ReplayRecorder recorder;
    double x = 0.0;
    double y = 0.0;
    bool connected = true;
    double disconnectedAt = -1.0;
    int shownIndex = 0;
    double shownAt = 0.0;

    const auto feedInput = [&] {
        driver.setInput(x, y, connected, true);
        if (connected && driver.game.state() == SessionState::Playing) {
            recorder.recordInput(driver.game.input(), driver.elapsed());
        }
    };

    recorder.reset();
    driver.setInput(0.0, 0.0);
    driver.game.start(driver.now);
    for (int frame = 0; driver.log.results.empty() && frame < 100000; ++frame) {
        driver.step(10.0);
        const auto direction = driver.game.currentDirection();
        const auto shown = static_cast<int>(driver.log.targets.size());
        if (shown != shownIndex) {
            shownIndex = shown;
            shownAt = driver.elapsed();
        }
        const double sinceShown = driver.elapsed() - shownAt;
        double aimX = 0.0;
        double aimY = 0.0;
        if (direction && shown != 5 && sinceShown >= 250.0 && driver.game.holdProgress(driver.now) < 1.0) {
            const TargetPosition target = targetPosition(*direction, driver.game.config().targetDistance);
            aimX = target.x;
            aimY = target.y;
        }
        if (shown == 8 && sinceShown >= 400.0 && disconnectedAt < 0.0) {
            connected = false;
            disconnectedAt = driver.now;
        }
        if (!connected && driver.now - disconnectedAt >= 2000.0) {
            connected = true;
            feedInput();
            driver.game.resume(driver.now);
        }
        if (frame % 2 == 0) {
            // Glide a third of the remaining way per input: about 300 ms from centre to target.
            x += (aimX - x) / 3.0;
            y += (aimY - y) / 3.0;
            feedInput();
        }
    }
    EXPECT_EQ(driver.log.results.size(), 1u);
    for (const ReplayEvent& event : driver.log.events) {
        recorder.recordEvent(event);
    }
    const GameResult result = driver.log.results.empty() ? GameResult::object() : driver.log.results[0];

    return testing::fixtureRecord(definition, "fixture-target-reach-0001", result, recorder);
}

TEST(TargetReachRecordFixtureTest, ScriptedSessionMatchesStoredFixture)
{
    const Json record = playScriptedSession();
    const Json& result = record["result"];
    EXPECT_EQ(result["totalTargets"], 20);
    EXPECT_EQ(result["successTargets"], 19);
    EXPECT_EQ(result["failedTargets"], 1);
    EXPECT_TRUE(result["attempts"][4]["reactionTimeMs"].is_null());
    std::vector<std::string> types;
    for (const Json& event : record["replay"]["events"]) {
        if (event["type"] != "target-start" && event["type"] != "target-success") {
            types.push_back(event["type"]);
        }
    }
    EXPECT_EQ(types, (std::vector<std::string> {"target-failed", "pause", "resume"}));

    const Json stored = testing::storedFixture(kFixturePath, record);
    ASSERT_TRUE(stored.is_object()) << kFixturePath;
    EXPECT_EQ(testing::shapeOf(stored), testing::shapeOf(record));
    EXPECT_EQ(stored["gameConfig"], record["gameConfig"]);
}

TEST(TargetReachRecordFixtureTest, StoredFixturePresentsAndReplays)
{
    std::ifstream file(kFixturePath);
    ASSERT_TRUE(file) << kFixturePath;
    const Json stored = Json::parse(file);

    const GameRegistry registry = makeBuiltinGameRegistry();
    const auto presentation = presentRecord(registry, stored);
    ASSERT_TRUE(presentation.has_value());
    EXPECT_EQ(presentation->metrics[0], (DisplayMetric {"成功率", "95%"}));

    const GameDefinition* game = registry.findGame(stored["gameId"].get<std::string>());
    ASSERT_NE(game, nullptr);
    const std::unique_ptr<ReplayPlayer> base = game->createReplayPlayer();
    auto* player = dynamic_cast<TargetReachReplayPlayer*>(base.get());
    ASSERT_NE(player, nullptr);
    player->load(stored["replay"], stored["gameConfig"]);
    EXPECT_EQ(player->allTargets().size(), 20u);
    EXPECT_EQ(player->getSnapshot().durationMs,
        stored["result"]["durationMs"].get<double>() > 0
            ? std::round(stored["result"]["durationMs"].get<double>())
            : 0.0);
    const TargetReachReplayFrame frame = player->frameAt(player->allTargets()[0].startedAtMs + 200.0);
    EXPECT_TRUE(frame.currentTarget.has_value());
    EXPECT_GE(frame.path.size(), 2u);
    // Recording starts with play and keeps the 40 ms cadence.
    const Json& samples = stored["replay"]["samples"];
    ASSERT_GT(samples.size(), 100u);
    EXPECT_LT(samples[0]["elapsedMs"].get<int>(), 40);
    EXPECT_EQ(samples[1]["elapsedMs"].get<int>() - samples[0]["elapsedMs"].get<int>(), 40);
}

} // namespace
} // namespace corvanta
