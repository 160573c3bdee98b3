/*
 * Exercises RiverDriftGame end to end through the RiverDriver harness, which keeps the game's
 * published events, HUD updates and results while the tests move its clock forward. The tests
 * check that start is refused for unusable input and then emits a start event followed by the
 * course. They check that a 90 s session with one pause finishes exactly once, with result counts
 * that agree with the event log. They also check that a long stall moves the game by one capped
 * frame, that guided play beats idle play, and how riverResult bounds its counts and skips
 * non-finite samples.
 */
#include "RiverDriver.h"
#include "games/river_drift/RiverStatistics.h"
#include "training/TrainingError.h"

#include <gtest/gtest.h>

#include <limits>

namespace corvanta {
namespace {

using testing::RiverDriver;

// Copies the keys in the order items() yields them, so comparing against a vector also checks the
// field order and not just which fields are present.
std::vector<std::string> keysOf(const GameResult& result)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : result.items()) {
        keys.push_back(key);
    }
    return keys;
}

TEST(RiverDriftGameTest, StartChecksTheSensorThenPublishesTheStartAndTheCourse)
{
    RiverDriver driver(42U);
    // Building the driver already publishes events. Clearing them here lets the emptiness check
    // below see only what the refused starts emitted.
    driver.events.clear();
    driver.setInput(0.0, 0.0, false);
    // The first input, set through the driver helper with a false flag, makes start throw
    // TrainingError.
    EXPECT_THROW(driver.game.start(driver.now), TrainingError);
    // Setting the third field but leaving the fourth false still gets refused. The physics tests'
    // tilt() sets both to true.
    driver.game.setInput({0.0, 0.0, true, false, 0.0}, driver.now);
    EXPECT_THROW(driver.game.start(driver.now), TrainingError);
    // Neither refused start published anything, so a failed start leaves no trace in the event
    // log.
    EXPECT_TRUE(driver.events.empty());

    driver.startPlaying();
    ASSERT_GE(driver.events.size(), 8U);
    // The start event leads the log: payload version 1 and the boat at (0.5, 0.74), which matches
    // a default BoatState.
    EXPECT_EQ(driver.events[0].type, "river-start");
    EXPECT_EQ(driver.events[0].payload->dump(), R"({"version":1,"boatX":0.5,"boatY":0.74})");
    // Events 1 to 7 are the seven course segments, all stamped at elapsed 0, so the course is laid
    // out again when play starts.
    for (std::size_t i = 1; i <= 7; ++i) {
        EXPECT_EQ(driver.events[i].type, "segment-spawn");
        EXPECT_EQ(driver.events[i].elapsedMs, 0.0);
    }
    EXPECT_EQ(driver.game.boat(), BoatState {});
    ASSERT_FALSE(driver.huds.empty());
    EXPECT_EQ(driver.huds.front().title, "准备出发");
    EXPECT_EQ(driver.huds.front().subtitle, "保持平稳，收集金币并避开障碍");
    EXPECT_EQ(driver.huds.front().metrics,
        (std::vector<DisplayMetric> {{"金币", "0"}, {"碰撞", "0"}, {"时间", "00:00 / 01:30"}}));
}

TEST(RiverDriftGameTest, SessionRunsNinetySecondsOfPlayAndDeliversTheResultAtOnce)
{
    RiverDriver driver;
    driver.startPlaying();
    // 30 s of play with the input set to 0.6 on x, which counts as right, as the activity checks
    // below confirm.
    driver.run(30000.0, [&] { driver.setInput(0.6, 0.0); });
    const BoatState beforePause = driver.game.boat();
    driver.game.pause(driver.now);
    EXPECT_EQ(driver.huds.back().title, "训练已暂停");
    driver.run(5000.0);
    // Both position and velocity stay frozen across 5 s of wall time while paused.
    EXPECT_EQ(driver.game.boat(), beforePause) << "nothing flows while paused";
    driver.game.resume(driver.now);
    driver.step(RiverDriver::kFrameMs);
    EXPECT_NE(driver.game.boat().velocityX, 0.0) << "the boat keeps its velocity after a pause";

    // A further 70 s at (-0.6, 0.3) adds up to about 100 s of play. The session stops at 90 s, so
    // left activity covers 60 of those 90 s.
    driver.run(70000.0, [&] { driver.setInput(-0.6, 0.3); });
    ASSERT_EQ(driver.results.size(), 1U);
    EXPECT_EQ(driver.game.state(), SessionState::Completed);
    EXPECT_EQ(driver.huds.back().title, "漂流完成");
    const auto complete = driver.eventsOf("river-complete");
    ASSERT_EQ(complete.size(), 1U);
    // The completion event is stamped exactly at the 90000 ms session length, not at the end of
    // the last 1/60 s frame.
    EXPECT_EQ(complete[0]->elapsedMs, 90000.0);
    EXPECT_EQ(driver.eventsOf("pause").size(), 1U);
    EXPECT_EQ(driver.eventsOf("resume").size(), 1U);

    const GameResult& result = driver.results.front();
    EXPECT_EQ(keysOf(result),
        (std::vector<std::string> {"startedAt", "endedAt", "durationMs", "collectedCoins", "totalCoins",
            "coinCollectionRate", "spawnedObstacles", "avoidedObstacles", "collisionCount",
            "activeMovementRatio", "averageInputMagnitude", "maxInputMagnitude", "leftActivity",
            "rightActivity", "forwardActivity", "backwardActivity", "horizontalMovementBalance",
            "verticalMovementBalance"}));
    EXPECT_EQ(result["durationMs"], 90000);
    EXPECT_EQ(result["totalCoins"].get<int>(), static_cast<int>(driver.eventsOf("coin-spawn").size()));
    EXPECT_EQ(
        result["collectedCoins"].get<int>(), static_cast<int>(driver.eventsOf("coin-collected").size()));
    EXPECT_EQ(
        result["spawnedObstacles"].get<int>(), static_cast<int>(driver.eventsOf("obstacle-spawn").size()));
    // Every spawned obstacle ends up either hit or avoided, so these two counts add up to the
    // spawn count.
    EXPECT_EQ(result["collisionCount"].get<int>() + result["avoidedObstacles"].get<int>(),
        result["spawnedObstacles"].get<int>());
    // With (-0.6, 0.3) the vector length would be about 0.67. The recorded maximum is 0.6, the
    // larger of the two axes.
    EXPECT_NEAR(result["maxInputMagnitude"].get<double>(), 0.6, 1e-12) << "the larger axis, not the length";
    EXPECT_NEAR(result["leftActivity"].get<double>(), 2.0 / 3.0, 0.01) << "60 of the 90 s of play";
    EXPECT_NEAR(result["rightActivity"].get<double>(), 1.0 / 3.0, 0.01);
    // The y inputs were 0 and 0.3, never negative, so no backward activity is recorded.
    EXPECT_DOUBLE_EQ(result["backwardActivity"].get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(result["activeMovementRatio"].get<double>(), 1.0);
    // Samples are taken every 40 ms (25 Hz), which gives about 2250 over 90 s.
    EXPECT_NEAR(static_cast<double>(driver.game.samples().size()), 90000.0 / 40.0, 2.0);

    driver.run(2000.0);
    EXPECT_EQ(driver.results.size(), 1U) << "exactly once";
}

TEST(RiverDriftGameTest, StalledFramesAdvanceAtMostOneCappedFrame)
{
    RiverDriver driver;
    driver.startPlaying();
    driver.run(1000.0);
    const double before = driver.game.simulatedElapsedMs();
    // A 5000 ms gap is capped at 100 ms. In 1/60 s steps that comes to between 5 steps (83.3 ms)
    // and 6 steps (100 ms).
    driver.step(5000.0);
    EXPECT_LE(driver.game.simulatedElapsedMs() - before, 6.0 * 1000.0 / 60.0 + 1e-9);
    EXPECT_GE(driver.game.simulatedElapsedMs() - before, 5.0 * 1000.0 / 60.0);
}

TEST(RiverDriftGameTest, GuidanceCollectsCoinsAndAvoidsObstacles)
{
    RiverDriver guided(9U);
    guided.startPlaying();
    // Guidance at the start of play is of kind Point.
    EXPECT_EQ(guided.game.guidance(guided.now)->kind, WristGuidance::Kind::Point);
    guided.autoplay(100000.0);
    RiverDriver idle(9U);
    idle.startPlaying();
    // The idle run uses the same seed 9 for 90.1 s, so both drivers face the same river and only
    // the input differs.
    idle.run(90100.0);
    ASSERT_EQ(guided.results.size(), 1U);
    ASSERT_EQ(idle.results.size(), 1U);
    const GameResult& played = guided.results.front();
    EXPECT_GT(played["coinCollectionRate"].get<double>(), 0.55);
    EXPECT_GT(played["collectedCoins"].get<int>(), idle.results.front()["collectedCoins"].get<int>());
    EXPECT_LE(played["collisionCount"].get<int>(), 3);
    EXPECT_EQ(guided.game.guidance(guided.now), WristGuidance {}) << "neutral once completed";
}

TEST(RiverDriftGameTest, StatisticsWithoutSamplesAreZeroAndCountsAreBounded)
{
    SessionSnapshot snapshot;
    snapshot.playingElapsedMs = 95000.0;
    // No samples and a playing time of 95 s. The expected duration shows it clamped to the 90 s
    // default session.
    const GameResult result = riverResult(snapshot, 5.0, {9, 4, 2, 5}, {}, RiverConfig {});
    EXPECT_EQ(result["durationMs"], 90000);
    EXPECT_EQ(result["collectedCoins"], 4);
    EXPECT_EQ(result["coinCollectionRate"], 1);
    EXPECT_EQ(result["collisionCount"], 2);
    EXPECT_EQ(result["avoidedObstacles"], 0);
    for (const char* field : {"activeMovementRatio", "averageInputMagnitude", "maxInputMagnitude",
             "leftActivity", "horizontalMovementBalance", "verticalMovementBalance"}) {
        EXPECT_EQ(result[field], 0) << field;
    }
    // Sample 2 is NaN and is dropped, leaving 3 samples. Sample 3 (-0.05, 0.05) sits inside the
    // 0.05 dead zone, so 2 of 3 are active. Magnitudes use the larger axis: 0.5, 0.05 and 0.9.
    // Only sample 1 leans right, which gives 1/3. No sample leans left, so the horizontal balance
    // is 0. One sample sits on each side of zero in y, which gives a vertical balance of 1.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<RiverSample> samples {{0.5, -0.2}, {nan, 0.0}, {-0.05, 0.05}, {0.0, 0.9}};
    const GameResult mixed = riverResult(snapshot, 5.0, {0, 0, 0, 0}, samples, RiverConfig {});
    // All counts are zero here, and the collection rate comes out as 0.
    EXPECT_EQ(mixed["coinCollectionRate"], 0);
    EXPECT_NEAR(mixed["activeMovementRatio"].get<double>(), 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(mixed["averageInputMagnitude"].get<double>(), (0.5 + 0.05 + 0.9) / 3.0, 1e-12);
    EXPECT_NEAR(mixed["rightActivity"].get<double>(), 1.0 / 3.0, 1e-12);
    EXPECT_NEAR(mixed["verticalMovementBalance"].get<double>(), 1.0, 1e-12);
    EXPECT_EQ(mixed["horizontalMovementBalance"], 0);
}

} // namespace
} // namespace corvanta
