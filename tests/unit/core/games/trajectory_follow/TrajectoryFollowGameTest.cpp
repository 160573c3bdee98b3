/*
 * Checks the figure-eight reference (referencePoint and buildReferencePath), then drives
 * TrajectoryFollowGame through TrajectoryDriver in virtual time, and finally checks the game's
 * registry entry. The game tests cover refused starts and resumes, the result of whole sessions
 * steered at fixed offsets, the HUD, measurements when input is missing or unusable, the trail
 * window, pausing, and wrist guidance. Measurements are expected on a 40 ms grid of playing time
 * starting at 0. Each test builds its own driver, and the driver records hook output in its log.
 */
#include "TrajectoryDriver.h"
#include "games/BuiltinGames.h"
#include "games/trajectory_follow/TrajectoryFollowDefinition.h"
#include "games/trajectory_follow/TrajectoryReplayPlayer.h"
#include "training/TrainingError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace corvanta {
namespace {

using testing::TrajectoryDriver;
using Json = nlohmann::ordered_json;

// Keys come out in the stored order, because the records are ordered_json; comparing these lists
// therefore checks key order as well as key names.
std::vector<std::string> keysOf(const Json& record)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : record.items()) {
        keys.push_back(key);
    }
    return keys;
}

// Expected point for input time t, plus the elapsedMs that referencePoint reports: negative t is
// clamped to 0, and 1234.6 is rounded to 1235.
struct ReferenceCase {
    double t;
    double x;
    double y;
    double elapsedMs;
};

TEST(TrajectoryReferenceTest, PointsAtChosenTimes)
{
    // The cases follow x = 0.65·sin(2πt/20000) and y = 0.45·sin(4πt/20000). At 2500 ms, an eighth
    // of the lap, x is 0.65·sin(π/4) and y reaches its peak of 0.45.
    const double diagonal = 0.65 * std::sin(std::numbers::pi / 4.0);
    const ReferenceCase cases[] = {
        {0.0, 0.0, 0.0, 0.0},
        {2500.0, diagonal, 0.45, 2500.0},
        {5000.0, 0.65, 0.0, 5000.0}, // a quarter lap: right edge
        {10000.0, 0.0, 0.0, 10000.0}, // half a lap: the crossing point
        {15000.0, -0.65, 0.0, 15000.0},
        {7500.0, diagonal, -0.45, 7500.0},
        {12500.0, -diagonal, 0.45, 12500.0},
        {17500.0, -diagonal, -0.45, 17500.0},
        {20000.0, 0.0, 0.0, 20000.0},
        {-300.0, 0.0, 0.0, 0.0},
        {1234.6, 0.65 * std::sin(2.0 * std::numbers::pi * 1234.6 / 20000.0),
            0.45 * std::sin(4.0 * std::numbers::pi * 1234.6 / 20000.0), 1235.0},
    };
    for (const ReferenceCase& c : cases) {
        const ReplaySample point = referencePoint(TrajectoryConfig {}, c.t);
        EXPECT_NEAR(point.x, c.x, 1e-12) << c.t;
        EXPECT_NEAR(point.y, c.y, 1e-12) << c.t;
        EXPECT_EQ(point.elapsedMs, c.elapsedMs) << c.t;
    }
    // Right and up first: the right lobe is the upper half of the figure's first quarter.
    const ReplaySample early = referencePoint(TrajectoryConfig {}, 500.0);
    EXPECT_GT(early.x, 0.0);
    EXPECT_GT(early.y, 0.0);
}

TEST(TrajectoryReferenceTest, PathSamplesEveryIntervalAndKeepsTheEnd)
{
    // 60000 ms at a 40 ms interval gives 1500 steps plus the start point, so 1501 samples.
    const std::vector<ReplaySample> path = buildReferencePath(TrajectoryConfig {});
    ASSERT_EQ(path.size(), 1501U);
    EXPECT_EQ(path.front().elapsedMs, 0.0);
    EXPECT_EQ(path[1].elapsedMs, 40.0);
    EXPECT_EQ(path.back().elapsedMs, 60000.0);

    // With a duration of 100.4 the grid gives 0, 40 and 80, and the end is added off the grid with
    // its time rounded to 100.
    TrajectoryConfig shortSession;
    shortSession.sessionDurationMs = 100.4;
    std::vector<double> times;
    for (const ReplaySample& sample : buildReferencePath(shortSession)) {
        times.push_back(sample.elapsedMs);
    }
    EXPECT_EQ(times, (std::vector<double> {0.0, 40.0, 80.0, 100.0}));

    // With a NaN duration and a negative interval, the path falls back to the start point alone.
    TrajectoryConfig damaged;
    damaged.sessionDurationMs = std::numeric_limits<double>::quiet_NaN();
    damaged.referenceSampleIntervalMs = -5.0;
    EXPECT_EQ(buildReferencePath(damaged).size(), 1U) << "only the start point";
}

TEST(TrajectoryFollowGameTest, StartEmitsTheWholeReferencePathAndTheCountdownHud)
{
    TrajectoryDriver driver;
    driver.setInput(TrajectoryDriver::live(0.0, 0.0));
    driver.game.start(driver.now);

    // Starting emits exactly one event, the reference path, at elapsed 0 and carrying all 1501
    // samples.
    ASSERT_EQ(driver.log.eventTypes(), (std::vector<std::string> {"reference-path"}));
    const ReplayEvent& event = driver.log.events.front();
    EXPECT_EQ(event.elapsedMs, 0.0);
    ASSERT_TRUE(event.payload);
    const Json& samples = event.payload->at("samples");
    ASSERT_EQ(samples.size(), 1501U);
    // Sample 125 lies at 125 × 40 = 5000 ms, a quarter lap, where x is 0.65.
    EXPECT_EQ(keysOf(samples[125]), (std::vector<std::string> {"elapsedMs", "x", "y"}));
    EXPECT_EQ(samples[125]["elapsedMs"], 5000);
    EXPECT_DOUBLE_EQ(samples[125]["x"].get<double>(), 0.65);

    EXPECT_EQ(driver.log.states, (std::vector<SessionState> {SessionState::Countdown}));
    ASSERT_FALSE(driver.log.huds.empty());
    const GameHud& hud = driver.log.huds.back();
    EXPECT_EQ(hud.title, "准备开始");
    EXPECT_EQ(hud.subtitle, "轨迹跟随训练");
    EXPECT_EQ(hud.metrics,
        (std::vector<DisplayMetric> {{"当前偏差", "--"}, {"范围内", "0%"}, {"训练时间", "00:00 / 01:00"}}));
}

TEST(TrajectoryFollowGameTest, StartAndResumeCheckConnectionThenCalibration)
{
    TrajectoryDriver driver;
    // A disconnected input is refused with the connection message, and a connected but
    // uncalibrated one is refused as well.
    driver.setInput({0.0, 0.0, false, true, 0.0});
    EXPECT_THROW(
        {
            try {
                driver.game.start(driver.now);
            } catch (const TrainingError& error) {
                EXPECT_STREQ(error.what(), "开始训练前必须连接 QM-RT57");
                throw;
            }
        },
        TrainingError);
    driver.setInput({0.0, 0.0, true, false, 0.0});
    EXPECT_THROW(driver.game.start(driver.now), TrainingError);
    EXPECT_TRUE(driver.log.events.empty()) << "a refused start changes nothing";
    EXPECT_TRUE(driver.game.referenceSamples().empty());

    // Once playing, a disconnected input pauses the game. Resume is refused while disconnected and
    // again while uncalibrated, and the game stays Paused.
    driver.startPlaying();
    driver.setInput({0.0, 0.0, false, false, 0.0});
    EXPECT_EQ(driver.game.state(), SessionState::Paused) << "a disconnected input pauses";
    EXPECT_THROW(driver.game.resume(driver.now), TrainingError);
    driver.setInput({0.0, 0.0, true, false, 0.0});
    EXPECT_THROW(driver.game.resume(driver.now), TrainingError);
    EXPECT_EQ(driver.game.state(), SessionState::Paused);
}

/// Whole sessions steered at a fixed offset from the guide.
struct OffsetCase {
    // Constant offset from the guide. The expected error is hypot(dx, dy), and the ratio depends
    // on it against the default toleranceRadius of 0.18.
    double dx;
    double dy;
    double averageError;
    double ratio;
};

class TrajectoryOffsetTest : public ::testing::TestWithParam<OffsetCase> { };

TEST_P(TrajectoryOffsetTest, ResultMeasuresTheDistanceFromTheGuide)
{
    const OffsetCase c = GetParam();
    TrajectoryDriver driver;
    // The first input already carries the offset, so the start measurement has the same error as
    // the rest.
    driver.startPlaying(driver.followGuide(c.dx, c.dy)(0.0));
    driver.playToEnd(driver.followGuide(c.dx, c.dy));

    ASSERT_EQ(driver.log.results.size(), 1U);
    const GameResult& result = driver.log.results.front();
    EXPECT_EQ(keysOf(result),
        (std::vector<std::string> {"startedAt", "endedAt", "durationMs", "sampleCount",
            "averageTrackingError", "maxTrackingError", "inToleranceRatio", "inToleranceDurationMs"}));
    EXPECT_EQ(result["durationMs"], 60000);
    // The driver starts at 1000 ms, and the 3 s countdown moves the start of play to 4000.
    EXPECT_EQ(result["startedAt"], 4000) << "play starts after the 3 s countdown";
    EXPECT_EQ(result["endedAt"], 64000);
    // Measured every 40 ms from 0 up to the frame that completes at 60 s.
    EXPECT_EQ(result["sampleCount"], 1500);
    EXPECT_NEAR(result["averageTrackingError"].get<double>(), c.averageError, 1e-9);
    // Because the offset is constant, the maximum equals the average.
    EXPECT_NEAR(result["maxTrackingError"].get<double>(), c.averageError, 1e-9);
    EXPECT_EQ(result["inToleranceRatio"].get<double>(), c.ratio);
    EXPECT_EQ(result["inToleranceDurationMs"], c.ratio * 60000);
    EXPECT_EQ(driver.log.states.back(), SessionState::Completed);
    EXPECT_EQ(driver.log.eventTypes(), (std::vector<std::string> {"reference-path"}))
        << "no event marks the completion";
}

// Errors of 0.1 and 0.17 lie within 0.18, so their ratio is 1. The offset (0.3, 0.4) gives an
// error of 0.5, which lies outside, so its ratio is 0.
INSTANTIATE_TEST_SUITE_P(Offsets, TrajectoryOffsetTest,
    ::testing::Values(OffsetCase {0.0, 0.0, 0.0, 1.0}, OffsetCase {0.1, 0.0, 0.1, 1.0},
        OffsetCase {0.0, -0.17, 0.17, 1.0}, OffsetCase {0.3, 0.4, 0.5, 0.0}));

TEST(TrajectoryFollowGameTest, HudFollowsEveryMeasurement)
{
    TrajectoryDriver driver;
    driver.startPlaying();
    // 2000 ms at 0.1, inside tolerance, then 2000 ms at 0.25, beyond it. The current deviation
    // shows two decimals.
    driver.run(2000.0, driver.followGuide(0.1, 0.0));
    driver.run(2000.0, driver.followGuide(0.0, 0.25));
    const GameHud& hud = driver.log.huds.back();
    EXPECT_EQ(hud.title, "正在跟随");
    // 51 in range (0..2000 ms), 50 beyond: 50 %.
    EXPECT_EQ(hud.metrics,
        (std::vector<DisplayMetric> {
            {"当前偏差", "0.25"}, {"范围内", "50%"}, {"训练时间", "00:04 / 01:00"}}));

    // Pausing updates the HUD title at once, without a frame.
    driver.game.pause(driver.now);
    EXPECT_EQ(driver.log.huds.back().title, "训练已暂停");
}

TEST(TrajectoryFollowGameTest, NoUsableInputMeansNoMeasurements)
{
    TrajectoryDriver driver;
    driver.startPlaying();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The only measurement is the one taken at the start, and its centred input matches the guide
    // at 0, so the error is 0.
    driver.playToEnd([nan](double elapsedMs) {
        // Connected but not calibrated, then coordinates that are no numbers.
        return elapsedMs < 30000.0 ? GameInput {0.0, 0.0, true, false, 0.0}
                                   : GameInput {nan, 0.0, true, true, 0.0};
    });
    ASSERT_EQ(driver.log.results.size(), 1U);
    const GameResult& result = driver.log.results.front();
    EXPECT_EQ(result["sampleCount"], 1);
    EXPECT_EQ(result["averageTrackingError"], 0) << "the start frame measured the centred input";

    // This driver turns uncalibrated during the countdown, so not even the start measurement is
    // taken. The result then has a null average and maximum, a ratio of 0, and no current error.
    TrajectoryDriver silent;
    silent.setInput(TrajectoryDriver::live(0.0, 0.0));
    silent.game.start(silent.now);
    silent.setInput({0.0, 0.0, true, false, 0.0});
    while (silent.game.state() != SessionState::Completed) {
        silent.step(TrajectoryDriver::kFrameMs);
    }
    const GameResult& empty = silent.log.results.at(0);
    EXPECT_EQ(empty["sampleCount"], 0);
    EXPECT_TRUE(empty["averageTrackingError"].is_null());
    EXPECT_TRUE(empty["maxTrackingError"].is_null());
    EXPECT_EQ(empty["inToleranceRatio"], 0);
    EXPECT_EQ(empty["inToleranceDurationMs"], 0);
    EXPECT_FALSE(silent.game.currentError());
}

TEST(TrajectoryFollowGameTest, MissedMeasurementsAreTakenWithTheInputOfTheNextUsableFrame)
{
    TrajectoryDriver driver;
    driver.startPlaying();
    // Uncalibrated frames take no measurements, leaving only the start measurement.
    driver.run(1000.0, [](double) { return GameInput {0.0, 0.0, true, false, 0.0}; });
    ASSERT_EQ(driver.game.trackingErrors().size(), 1U);

    driver.setInput(TrajectoryDriver::live(0.5, -0.5));
    driver.step(TrajectoryDriver::kFrameMs);
    const double elapsed = driver.elapsed();
    // The first usable frame takes every 40 ms mark passed since 0 at once, all with its own input
    // (0.5, −0.5).
    ASSERT_EQ(driver.game.trackingErrors().size(), 1U + static_cast<std::size_t>(elapsed / 40.0));
    for (const ReplaySample& point : driver.game.trail()) {
        if (point.elapsedMs > 0.0) {
            EXPECT_EQ(point.x, 0.5);
            EXPECT_EQ(point.y, -0.5);
        }
    }
    const ReplaySample guide = referencePoint(TrajectoryConfig {}, 520.0);
    // Index 13 is the measurement at 13 × 40 = 520 ms.
    EXPECT_NEAR(driver.game.trackingErrors()[13], std::hypot(0.5 - guide.x, -0.5 - guide.y), 1e-12)
        << "the 520 ms measurement compares the current input with the guide at 520 ms";
}

TEST(TrajectoryFollowGameTest, TrailKeepsTheLastWindowOfMeasuredPositions)
{
    TrajectoryDriver driver;
    driver.startPlaying();
    // The input moves every frame; only the 40 ms measurements reach the trail.
    driver.run(5000.0, [](double elapsedMs) { return TrajectoryDriver::live(elapsedMs / 10000.0, 0.0); });
    const auto& trail = driver.game.trail();
    ASSERT_FALSE(trail.empty());
    EXPECT_EQ(trail.back().elapsedMs, 5000.0);
    // With a 2500 ms window ending at 5000, the point at exactly 2500 is dropped, so (5000 − 2520)
    // / 40 + 1 = 63 points remain.
    EXPECT_EQ(trail.front().elapsedMs, 2520.0) << "nothing older than 2.5 s before the last measurement";
    EXPECT_EQ(trail.size(), 63U);
    for (const ReplaySample& point : trail) {
        EXPECT_NEAR(std::fmod(point.elapsedMs, 40.0), 0.0, 1e-9);
        EXPECT_NEAR(point.x, point.elapsedMs / 10000.0, 1e-12);
    }
}

TEST(TrajectoryFollowGameTest, PauseFreezesTheGuideAndTheMeasurements)
{
    TrajectoryDriver driver;
    driver.startPlaying();
    driver.run(2000.0, driver.followGuide());
    driver.game.pause(driver.now);
    const auto frozen = driver.game.guideAt(driver.now);
    const std::size_t measured = driver.game.trackingErrors().size();
    // 5000 ms of frames while paused move neither the guide nor the measurements.
    driver.step(5000.0);
    EXPECT_EQ(driver.game.guideAt(driver.now), frozen);
    EXPECT_EQ(driver.game.trackingErrors().size(), measured);
    const auto guidance = driver.game.guidance(driver.now);
    ASSERT_TRUE(guidance);
    // While paused, guidance still points at the frozen guide.
    EXPECT_EQ(*guidance, (WristGuidance {WristGuidance::Kind::Point, frozen->x, frozen->y}));

    driver.game.resume(driver.now);
    EXPECT_EQ(driver.log.eventTypes(), (std::vector<std::string> {"reference-path", "pause", "resume"}));
    // Pause and resume carry the same playing time, because the paused 5000 ms do not count.
    EXPECT_EQ(driver.log.events[1].elapsedMs, 2000.0);
    EXPECT_EQ(driver.log.events[2].elapsedMs, 2000.0);
    driver.run(1000.0, driver.followGuide());
    // Measurements at 0, 40, …, 3000 ms: 3000 / 40 + 1 = 76.
    EXPECT_EQ(driver.game.trackingErrors().size(), 76U) << "0..3000 ms of playing time";
}

TEST(TrajectoryFollowGameTest, GuidancePointsAtTheGuideWhileTheSessionRuns)
{
    TrajectoryDriver driver;
    // Guidance is empty while idle and again after abort, points at the origin during the
    // countdown, and after 5000 ms of play sits at the right edge (0.65, 0).
    EXPECT_FALSE(driver.game.guidance(driver.now)) << "idle";
    driver.setInput(TrajectoryDriver::live(0.0, 0.0));
    driver.game.start(driver.now);
    EXPECT_EQ(driver.game.guidance(driver.now), (WristGuidance {WristGuidance::Kind::Point, 0.0, 0.0}))
        << "the guide waits at the start during the countdown";
    while (driver.game.state() == SessionState::Countdown) {
        driver.step(TrajectoryDriver::kFrameMs);
    }
    driver.run(5000.0, driver.followGuide());
    const auto guidance = driver.game.guidance(driver.now);
    ASSERT_TRUE(guidance);
    EXPECT_NEAR(guidance->x, 0.65, 1e-12);
    EXPECT_NEAR(guidance->y, 0.0, 1e-12);
    driver.game.abort(driver.now);
    EXPECT_FALSE(driver.game.guidance(driver.now));
}

TEST(TrajectoryFollowDefinitionTest, RegistryEntryBuildsTheGameWithTheDefaults)
{
    const GameRegistry registry = makeBuiltinGameRegistry();
    const GameDefinition* definition = registry.findGame("trajectory-follow");
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->definition().name, "8字轨迹跟随");
    EXPECT_EQ(definition->definition().description,
        "主动匀速挥腕，沿 8 字引导轨迹移动训练点，训练手腕轨迹控制与稳定性。");
    EXPECT_TRUE(definition->definition().enabled);
    // The config snapshot lists the defaults in this key order; the trajectory tests above rely on
    // its 0.65, 0.45, 0.18, 40 ms and 2500 ms values.
    EXPECT_EQ(definition->getConfigSnapshot(),
        Json::parse(R"({"sessionDurationMs":60000,"cycleDurationMs":20000,"horizontalAmplitude":0.65,
            "verticalAmplitude":0.45,"toleranceRadius":0.18,"playerRadius":18,"guideRadius":18,
            "referenceSampleIntervalMs":40,"metricSampleIntervalMs":40,"trailWindowMs":2500})"));
    // The entry creates the trajectory game and the trajectory replay player, rather than other
    // game types.
    EXPECT_NE(dynamic_cast<TrajectoryFollowGame*>(definition->createGame({}).get()), nullptr);
    EXPECT_NE(dynamic_cast<TrajectoryReplayPlayer*>(definition->createReplayPlayer().get()), nullptr);
}

} // namespace
} // namespace corvanta
