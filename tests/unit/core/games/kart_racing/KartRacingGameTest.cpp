/*
 * Drives the whole kart game through KartDriver, which steps a clock, feeds input and collects the
 * game's replay events, HUD snapshots, results and per-event kart states. The tests cover start
 * refusal and start events, and the finish-line and time-limit endings with their delayed result.
 * They also cover stall capping, pause and resume, HUD throttling, abort, seeded reproducibility
 * and guidance-driven play. kartResult's statistics are checked separately on damaged input.
 */
#include "KartDriver.h"
#include "training/TrainingError.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvanta {
namespace {

using testing::KartDriver;

// Keeps the keys in iteration order, so the comparison below checks both the set of result fields
// and their order.
std::vector<std::string> keysOf(const GameResult& result)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : result.items()) {
        keys.push_back(key);
    }
    return keys;
}

TEST(KartRacingGameTest, StartRefusesWithoutSensorAndEmitsTheStartEvents)
{
    KartDriver driver(99U);
    driver.setInput(0.0, 0.0, false);
    // With the third input flag false, start throws. The next setInput sets that flag but leaves
    // the fourth false, and start then fails with the calibration message. Neither refused start
    // emits an event.
    EXPECT_THROW(driver.game.start(driver.now), TrainingError);
    driver.game.setInput({0.0, 0.0, true, false, 0.0}, driver.now);
    try {
        driver.game.start(driver.now);
        FAIL() << "start without calibration";
    } catch (const TrainingError& error) {
        EXPECT_STREQ(error.what(), "开始训练前必须完成中心校准");
    }
    EXPECT_TRUE(driver.events.empty());

    driver.startPlaying();
    // The first two events are kart-start, with version 1, lateral 0, cruise speed 14.4 and the
    // driver's seed 99, then the first segment at distance 0.
    ASSERT_GE(driver.events.size(), 2U);
    const ReplayEvent& start = driver.events[0];
    EXPECT_EQ(start.type, "kart-start");
    EXPECT_EQ(start.payload->dump(), R"({"version":1,"lateral":0,"speed":14.4,"seed":99})");
    EXPECT_EQ(driver.events[1].type, "track-segment");
    EXPECT_EQ(driver.events[1].payload->dump(), R"({"segmentId":"start-straight","distance":0})");
    EXPECT_DOUBLE_EQ(driver.game.simulatedElapsedMs(), 0.0) << "the first playing frame adds no time";
    EXPECT_DOUBLE_EQ(driver.game.kart().distance, 0.0) << "the kart stands during the countdown";
    ASSERT_FALSE(driver.huds.empty());
    EXPECT_EQ(driver.huds.front().title, "准备出发");
    EXPECT_EQ(driver.huds.front().subtitle, "保持平稳，沿安全路线收集金币");
    EXPECT_EQ(driver.huds.front().metrics,
        (std::vector<DisplayMetric> {{"金币", "0"}, {"进度", "0%"}, {"时间", "00:00"}}));
}

TEST(KartRacingGameTest, FinishLineRunEndsWithTheResultAfterTheCelebration)
{
    KartDriver driver;
    driver.startPlaying();
    driver.setInput(0.0, 1.0);
    // Full forward input until the state leaves Playing; the finish line puts the game into
    // Completed while finishing() stays true.
    while (driver.game.state() == SessionState::Playing) {
        driver.step(KartDriver::kFrameMs);
    }
    const double finishedAt = driver.now;
    EXPECT_EQ(driver.game.state(), SessionState::Completed);
    EXPECT_TRUE(driver.game.finishing());
    EXPECT_EQ(driver.huds.back().title, "驾驶完成");
    const auto complete = driver.eventsOf("kart-complete");
    ASSERT_EQ(complete.size(), 1U);
    EXPECT_EQ(complete[0]->payload->at("reason"), "finish-line");
    EXPECT_TRUE(driver.results.empty()) << "the result waits for the celebration";

    // The result arrives between 780 and 820 ms after the finish. None has arrived after 780 ms,
    // one arrives after another 40 ms, and the gap is at least 800 ms.
    driver.run(780.0);
    EXPECT_TRUE(driver.results.empty());
    driver.run(40.0);
    ASSERT_EQ(driver.results.size(), 1U);
    EXPECT_GE(driver.now - finishedAt, 800.0);
    driver.run(2000.0);
    EXPECT_EQ(driver.results.size(), 1U) << "exactly once";

    const GameResult& result = driver.results.front();
    EXPECT_EQ(keysOf(result),
        (std::vector<std::string> {"startedAt", "endedAt", "durationMs", "completionReason", "trackProgress",
            "collectedCoins", "totalCoins", "coinCollectionRate", "spawnedObstacles", "collisionCount",
            "avoidedObstacles", "averageSpeedRatio", "maxSpeedRatio", "accelerationParticipation",
            "brakingParticipation", "activeMovementRatio", "leftActivity", "rightActivity", "forwardActivity",
            "backwardActivity", "horizontalMovementBalance", "verticalMovementBalance",
            "averageInputMagnitude", "maxInputMagnitude"}));
    EXPECT_EQ(result["completionReason"], "finish-line");
    EXPECT_EQ(result["trackProgress"], 1);
    // The completion event's elapsedMs equals the reported duration, and endedAt is the clock
    // value at which the state left Playing.
    EXPECT_EQ(complete[0]->elapsedMs, result["durationMs"].get<double>());
    EXPECT_EQ(result["endedAt"].get<double>(), finishedAt);
    // Full forward the whole way: about 1000 / 20 s plus the spin-up.
    EXPECT_NEAR(result["durationMs"].get<double>(), 51500.0, 1500.0);
    EXPECT_DOUBLE_EQ(result["accelerationParticipation"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(result["forwardActivity"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(result["brakingParticipation"].get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(result["verticalMovementBalance"].get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(result["horizontalMovementBalance"].get<double>(), 0.0);
    EXPECT_GT(result["totalCoins"].get<int>(), 0);
    EXPECT_LE(result["collectedCoins"].get<int>(), result["totalCoins"].get<int>());
    // The number of avoided obstacles is derived as spawned minus collisions.
    EXPECT_EQ(result["avoidedObstacles"].get<int>(),
        result["spawnedObstacles"].get<int>() - result["collisionCount"].get<int>());

    const auto checkpoints = driver.eventsOf("checkpoint");
    ASSERT_EQ(checkpoints.size(), 3U) << "25, 50 and 75 %, none at 100 %";
    // The first checkpoint fires on the first frame at or past 250, which is 25 % of the default
    // 1000-unit track, so it lands less than one unit beyond.
    EXPECT_GE(checkpoints[0]->payload->at("distance").get<double>(), 250.0);
    EXPECT_LT(checkpoints[0]->payload->at("distance").get<double>(), 251.0);
    std::vector<std::string> segments;
    for (const ReplayEvent* event : driver.eventsOf("track-segment")) {
        segments.push_back(event->payload->at("segmentId").get<std::string>());
    }
    // Each of the eight segments is reported once, in track order.
    EXPECT_EQ(segments,
        (std::vector<std::string> {"start-straight", "gentle-left", "middle-straight", "gentle-right",
            "long-straight", "s-left", "s-right", "finish-straight"}));
}

TEST(KartRacingGameTest, TimeLimitEndsARunStillOnTheTrack)
{
    KartConfig longTrack;
    longTrack.trackLength = 5000.0;
    KartDriver driver(3U, longTrack);
    driver.startPlaying();
    // A 5000-unit track cannot be finished in 125 s, so the run ends at the 120000 ms limit with
    // progress below 1.
    driver.autoplay(125000.0);
    ASSERT_EQ(driver.results.size(), 1U);
    const GameResult& result = driver.results.front();
    EXPECT_EQ(result["completionReason"], "max-duration");
    EXPECT_EQ(result["durationMs"], 120000);
    EXPECT_LT(result["trackProgress"].get<double>(), 1.0);
}

TEST(KartRacingGameTest, StallsAddAtMostOneCappedFrame)
{
    KartDriver driver;
    driver.startPlaying();
    driver.run(1000.0);
    const double simulated = driver.game.simulatedElapsedMs();
    const double distance = driver.game.kart().distance;
    // A single 5000 ms frame advances simulated time by more than 80 and at most 100 ms. The kart
    // moves less than 1.5 units, which is 0.1 s at 15 units/s.
    driver.step(5000.0);
    EXPECT_LE(driver.game.simulatedElapsedMs() - simulated, 100.0 + 1e-9);
    EXPECT_GT(driver.game.simulatedElapsedMs() - simulated, 80.0);
    EXPECT_LT(driver.game.kart().distance - distance, 0.1 * 15.0) << "no teleport after a stall";
    // Simulated time stays at or below the training elapsed time on the clock.
    EXPECT_LE(driver.game.simulatedElapsedMs(), driver.game.getTrainingElapsedMs(driver.now));
}

TEST(KartRacingGameTest, PauseKeepsPositionAndResumeRestartsAtCruise)
{
    KartDriver driver;
    driver.startPlaying();
    // Input of 0.8 and full forward for 1.5 s lifts the speed above 15.
    driver.setInput(0.8, 1.0);
    driver.run(1500.0);
    const KartState before = driver.game.kart();
    EXPECT_GT(before.speed, 15.0);
    // Clearing the third flag pauses the game by itself and logs a pause event.
    driver.setInput(0.8, 1.0, false);
    EXPECT_EQ(driver.game.state(), SessionState::Paused) << "a lost sensor pauses the race";
    EXPECT_EQ(driver.events.back().type, "pause");
    driver.run(3000.0);
    // While paused, 3 s of frames leave the kart state exactly unchanged.
    EXPECT_EQ(driver.game.kart(), before);
    EXPECT_EQ(driver.huds.back().title, "训练已暂停");

    driver.setInput(0.0, 0.0);
    // Resume keeps distance and lateral, but resets speed to the 14.4 cruise value and lateral
    // velocity to 0.
    driver.game.resume(driver.now);
    EXPECT_EQ(driver.events.back().type, "resume");
    EXPECT_DOUBLE_EQ(driver.game.kart().speed, 14.4);
    EXPECT_DOUBLE_EQ(driver.game.kart().lateralVelocity, 0.0);
    EXPECT_DOUBLE_EQ(driver.game.kart().lateral, before.lateral);
    EXPECT_DOUBLE_EQ(driver.game.kart().distance, before.distance);
}

TEST(KartRacingGameTest, HudIsThrottledToFourTimesASecond)
{
    KartDriver driver;
    driver.startPlaying();
    const std::size_t before = driver.huds.size();
    driver.run(2000.0);
    // Two seconds of play publish 7 to 9 HUD updates, about four per second, allowing for where
    // frames fall at each end.
    const std::size_t published = driver.huds.size() - before;
    EXPECT_GE(published, 7U);
    EXPECT_LE(published, 9U);
    EXPECT_EQ(driver.huds.back().title, "平稳驾驶中");
}

TEST(KartRacingGameTest, AbortNeverDeliversAResult)
{
    KartDriver driver;
    driver.startPlaying();
    driver.setInput(0.0, 1.0);
    while (driver.game.state() == SessionState::Playing) {
        driver.step(KartDriver::kFrameMs);
    }
    // Aborting during the celebration delay cancels the pending result, so nothing arrives even 2
    // s later.
    driver.game.abort(driver.now);
    driver.run(2000.0);
    EXPECT_TRUE(driver.results.empty());
}

TEST(KartRacingGameTest, ASeedAndAnInputScriptReproduceTheRun)
{
    // Input is a pure function of training time. Two drivers with the same seed therefore see the
    // same input and must emit equal events and end in equal kart states.
    auto script = [](KartDriver& driver) {
        driver.startPlaying();
        driver.run(30000.0, [&driver] {
            const double t = driver.game.getTrainingElapsedMs(driver.now);
            driver.setInput(std::sin(t / 900.0) * 0.9, 0.5);
        });
    };
    KartDriver first(1234U);
    KartDriver second(1234U);
    script(first);
    script(second);
    EXPECT_EQ(first.events, second.events);
    EXPECT_EQ(first.game.kart(), second.game.kart());
}

TEST(KartRacingGameTest, FeedbackReportsTheLastFramesCollections)
{
    KartDriver driver;
    driver.startPlaying();
    bool sawCoin = false;
    driver.run(30000.0, [&] {
        // frameFeedback lists what the last frame collected. Input follows guidance exactly here,
        // and the count of coin-collected events must match the world's collected counter.
        for (const KartFeedback& feedback : driver.game.frameFeedback()) {
            sawCoin = sawCoin || feedback.kind == KartFeedback::Kind::Coin;
        }
        const OptionalWristGuidance wish = driver.game.guidance(driver.now);
        driver.setInput(wish->x, wish->y);
    });
    EXPECT_TRUE(sawCoin);
    EXPECT_EQ(driver.eventsOf("coin-collected").size(),
        static_cast<std::size_t>(driver.game.world().collectedCoins()));
}

/// The demo wrist follows the guidance with a lag like a person's; the line still reaches the finish.
TEST(KartRacingGameTest, GuidanceDrivesToTheFinishCollectingCoins)
{
    for (const std::uint32_t seed : {1U, 2U, 3U, 4U}) {
        KartDriver driver(seed);
        driver.startPlaying();
        double x = 0.0;
        double y = 0.0;
        // This is the per-frame smoothing factor of a first-order lag with a 180 ms time constant.
        // Each frame closes 1 − e^(−frame/180) of the gap to the guidance.
        const double follow = 1.0 - std::exp(-KartDriver::kFrameMs / 180.0);
        driver.run(125000.0, [&] {
            if (const OptionalWristGuidance wish = driver.game.guidance(driver.now)) {
                x += (wish->x - x) * follow;
                y += (wish->y - y) * follow;
            }
            driver.setInput(x, y);
        });
        ASSERT_EQ(driver.results.size(), 1U) << seed;
        const GameResult& result = driver.results.front();
        EXPECT_EQ(result["completionReason"], "finish-line") << seed;
        // Even with the lag, every seed must finish, collect at least 60 % of the coins and hit at
        // most one obstacle.
        EXPECT_GE(result["coinCollectionRate"].get<double>(), 0.6) << seed;
        EXPECT_LE(result["collisionCount"].get<int>(), 1) << seed;
    }
}

TEST(KartStatisticsTest, NoSamplesGiveZeros)
{
    KartFinish finish;
    finish.durationMs = -5.0;
    finish.trackProgress = std::nan("");
    finish.completionReason = "max-duration";
    finish.counts = {5, 3, 2, 4};
    // Damaged input is sanitised. Negative duration and NaN progress become 0, over-large counts
    // are capped so that avoided comes out 0, and with no samples every movement figure is 0.
    const GameResult result = kartResult(finish, {}, KartConfig {});
    EXPECT_EQ(result["durationMs"], 0);
    EXPECT_EQ(result["trackProgress"], 0);
    EXPECT_EQ(result["collectedCoins"], 3) << "capped at the total";
    EXPECT_EQ(result["collisionCount"], 2) << "capped at the spawned obstacles";
    EXPECT_EQ(result["avoidedObstacles"], 0);
    EXPECT_EQ(result["activeMovementRatio"], 0);
    EXPECT_EQ(result["maxInputMagnitude"], 0);
    finish.counts = {};
    // With all counts zero the coin rate is reported as 0.
    EXPECT_EQ(kartResult(finish, {}, KartConfig {})["coinCollectionRate"], 0);

    // The third field is the speed ratio, so 1.3 clamps to 1.12. The NaN sample is skipped, which
    // leaves x values 0.5 and −0.5. One of those two moves left, giving leftActivity 0.5, and the
    // sides are equal, giving balance 1.0.
    const KartSample samples[]
        = {{0.5, -0.5, 1.3, 10.0}, {std::nan(""), 0.0, 0.5, 1.0}, {-0.5, 0.0, 0.5, 2.0}};
    const GameResult mixed = kartResult(finish, samples, KartConfig {});
    EXPECT_DOUBLE_EQ(mixed["maxSpeedRatio"].get<double>(), 1.12) << "ratios are clamped to 1.12";
    EXPECT_DOUBLE_EQ(mixed["averageSpeedRatio"].get<double>(), (1.12 + 0.5) / 2.0)
        << "the NaN sample is ignored";
    EXPECT_DOUBLE_EQ(mixed["horizontalMovementBalance"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(mixed["leftActivity"].get<double>(), 0.5);
}

} // namespace
} // namespace corvanta
