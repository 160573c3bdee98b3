/*
 * Tests TargetReachGame through TargetReachDriver, which moves a virtual clock in 10 ms frames and
 * by default always takes the first candidate direction, so targets alternate left and right from
 * a known start. The tests cover when targets appear, how holding for holdTimeMs completes a
 * target, time-outs and what an attempt records, and completion after the last target. They also
 * cover the session time limit, direction choice, the drawn frame and the guidance a demo wrist
 * follows.
 */
#include "TargetReachDriver.h"
#include "training/TrainingError.h"

#include <gtest/gtest.h>

#include <random>

namespace corvanta {
namespace {

using testing::TargetReachDriver;

// Play starts 3000 ms after start. At 2990 ms there is no target, and the frame at 3000 ms raises
// target 1 at elapsed 0.
TEST(TargetReachGameTest, FirstTargetAppearsOnFirstFrameOfPlay)
{
    TargetReachDriver driver;
    driver.setInput(0.0, 0.0);
    driver.game.start(driver.now);
    driver.step(2990.0);
    EXPECT_FALSE(driver.game.currentDirection().has_value());
    driver.step(10.0);

    ASSERT_TRUE(driver.game.currentDirection().has_value());
    ASSERT_EQ(driver.log.events.size(), 1u);
    const ReplayEvent& start = driver.log.events[0];
    EXPECT_EQ(start.type, "target-start");
    EXPECT_DOUBLE_EQ(start.elapsedMs, 0.0);
    // The first choice is left, placed at x = −0.7 by the default distance.
    EXPECT_EQ(*start.payload,
        (nlohmann::ordered_json {{"index", 1}, {"direction", "left"}, {"targetX", -0.7}, {"targetY", 0}}));
    EXPECT_EQ(
        driver.log.targets, (std::vector<std::pair<TargetDirection, int>> {{TargetDirection::Left, 1}}));
}

TEST(TargetReachGameTest, InterruptedHoldStartsOver)
{
    TargetReachDriver driver;
    driver.startPlaying();
    driver.aimAtTarget();
    // Play starts at elapsed 0. The first hold runs from 10 to 309 ms, one short of the 300 ms
    // needed, and moving away at 319 ms resets it.
    driver.step(10.0); // hold begins at 10 ms
    driver.step(299.0);
    EXPECT_TRUE(driver.game.attempts().empty());
    EXPECT_NEAR(driver.game.holdProgress(driver.now), 299.0 / 300.0, 1e-9);

    driver.setInput(0.0, 0.0);
    driver.step(10.0);
    EXPECT_DOUBLE_EQ(driver.game.holdProgress(driver.now), 0.0);
    driver.aimAtTarget();
    driver.step(10.0); // hold begins again at 329 ms
    driver.step(299.0);
    EXPECT_TRUE(driver.game.attempts().empty());
    // Held 300 ms from 329 ms, the target is reached at 629 ms, counted from the target's start.
    // The reaction time is 10 ms, the first frame on which the input moved, and maxInput equals
    // the 0.7 target distance.
    driver.step(1.0);

    ASSERT_EQ(driver.game.attempts().size(), 1u);
    const TargetAttempt& attempt = driver.game.attempts()[0];
    EXPECT_TRUE(attempt.success);
    EXPECT_DOUBLE_EQ(*attempt.reachTimeMs, 629.0);
    EXPECT_DOUBLE_EQ(*attempt.reactionTimeMs, 10.0);
    EXPECT_DOUBLE_EQ(attempt.maxInput, 0.7);
    EXPECT_EQ(driver.log.events.back().type, "target-success");
    EXPECT_EQ(driver.log.scores.back(), std::make_pair(1, 1));
    // The reached target stays shown with a full ring during the feedback.
    EXPECT_TRUE(driver.game.currentDirection().has_value());
    EXPECT_DOUBLE_EQ(driver.game.holdProgress(driver.now), 1.0);
}

TEST(TargetReachGameTest, PauseDropsHoldAndFreezesTargetTimer)
{
    TargetReachDriver driver;
    driver.startPlaying();
    driver.aimAtTarget();
    // The hold runs 200 ms, from 10 to 210 ms, before the pause; then 20 s of wall time passes
    // while paused.
    driver.step(10.0);
    driver.step(200.0);
    driver.game.pause(driver.now);
    driver.now += 20000.0; // far beyond the 8 s time-out, but not playing time
    driver.game.update(driver.now);
    driver.game.resume(driver.now);
    driver.step(100.0); // a surviving hold would complete here; a counted pause would time out
    EXPECT_TRUE(driver.game.attempts().empty());
    // A fresh hold starts on the first frame after resume, at 310 ms elapsed, and completes 300 ms
    // later at 610 ms. So neither the old hold nor the paused time counted.
    driver.step(300.0);
    ASSERT_EQ(driver.game.attempts().size(), 1u);
    EXPECT_TRUE(driver.game.attempts()[0].success);
    EXPECT_DOUBLE_EQ(*driver.game.attempts()[0].reachTimeMs, 610.0);
}

TEST(TargetReachGameTest, UntouchedTargetTimesOutWithNullTimes)
{
    TargetReachDriver driver;
    driver.startPlaying();
    // An input of magnitude about 0.07 stays under the 0.08 threshold. Nothing is recorded until
    // the 8000 ms time-out, which leaves reaction, reach and reachedAt empty.
    driver.setInput(0.05, -0.05); // below the movement threshold
    driver.run(7990.0);
    EXPECT_TRUE(driver.game.attempts().empty());
    driver.step(10.0);

    ASSERT_EQ(driver.game.attempts().size(), 1u);
    const TargetAttempt& attempt = driver.game.attempts()[0];
    EXPECT_FALSE(attempt.success);
    EXPECT_FALSE(attempt.reactionTimeMs.has_value());
    EXPECT_FALSE(attempt.reachTimeMs.has_value());
    EXPECT_FALSE(attempt.reachedAt.has_value());
    EXPECT_DOUBLE_EQ(attempt.endedAt - attempt.startedAt, 8000.0);
    EXPECT_EQ(driver.log.events.back().type, "target-failed");
    EXPECT_EQ(*driver.log.events.back().payload, (nlohmann::ordered_json {{"index", 1}}));
    // After a failure the next target begins on the next frame.
    EXPECT_FALSE(driver.game.currentDirection().has_value());
    driver.step(10.0);
    EXPECT_EQ(driver.log.targets.back().second, 2);
}

TEST(TargetReachGameTest, MovementWithoutReachRecordsReactionOnly)
{
    TargetReachDriver driver;
    driver.startPlaying();
    driver.run(400.0);
    // The input stays at the origin until 400 ms, so the frame at 410 ms is the first to see
    // movement and sets the reaction time. Moving the wrong way never counts as a reach.
    driver.setInput(0.0, 0.3); // forward while the target is left
    driver.run(7600.0);
    ASSERT_EQ(driver.game.attempts().size(), 1u);
    const TargetAttempt& attempt = driver.game.attempts()[0];
    EXPECT_DOUBLE_EQ(*attempt.reactionTimeMs, 410.0);
    EXPECT_FALSE(attempt.reachTimeMs.has_value());
    EXPECT_DOUBLE_EQ(attempt.maxInput, 0.3);
}

TEST(TargetReachGameTest, TwentySuccessesCompleteAfterTheLastFeedback)
{
    // Each 250 ms run spans the success feedback, after which the next target is up. After the
    // last success the result arrives exactly 250 ms later, and not one frame earlier.
    TargetReachDriver driver;
    driver.startPlaying();
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(driver.game.currentDirection().has_value()) << i;
        driver.reachTarget();
        if (i < 19) {
            driver.run(250.0);
        }
    }
    const double lastReachedAt = driver.now;
    driver.run(240.0);
    EXPECT_TRUE(driver.log.results.empty());
    driver.step(10.0);

    ASSERT_EQ(driver.log.results.size(), 1u);
    EXPECT_EQ(driver.game.state(), SessionState::Completed);
    EXPECT_DOUBLE_EQ(driver.now - lastReachedAt, 250.0);
    const GameResult& result = driver.log.results[0];
    EXPECT_EQ(result["totalTargets"], 20);
    EXPECT_EQ(result["successTargets"], 20);
    EXPECT_EQ(result["failedTargets"], 0);
    EXPECT_EQ(result["successRate"], 1);
    EXPECT_DOUBLE_EQ(result["durationMs"].get<double>(), driver.elapsed());
    // startedAt is the absolute time play began: the 1000 ms start plus the 3000 ms countdown.
    EXPECT_DOUBLE_EQ(result["startedAt"].get<double>(), 4000.0);
    EXPECT_DOUBLE_EQ(result["endedAt"].get<double>(), driver.now);
    // The first-candidate picker alternates left and right, so each gets 10 targets and forward,
    // never shown, has a null average.
    EXPECT_EQ(result["directions"]["left"]["total"], 10);
    EXPECT_EQ(result["directions"]["right"]["success"], 10);
    EXPECT_TRUE(result["directions"]["forward"]["averageReachTimeMs"].is_null());
    EXPECT_EQ(result["attempts"].size(), 20u);
    EXPECT_EQ(driver.log.states.back(), SessionState::Completed);

    // Nothing more happens after completion, and no event marks it.
    driver.run(1000.0);
    EXPECT_EQ(driver.log.results.size(), 1u);
    EXPECT_EQ(driver.log.events.back().type, "target-success");
}

TEST(TargetReachGameTest, FailedLastTargetCompletesOnNextFrame)
{
    // With two targets, the first is reached and the second is left to time out. Unlike a success,
    // a failed last target completes on the frame after its failure, with no feedback wait.
    TargetReachConfig config;
    config.targetCount = 2;
    TargetReachDriver driver(config);
    driver.startPlaying();
    driver.reachTarget();
    driver.run(260.0);
    ASSERT_EQ(driver.log.targets.size(), 2u);
    while (driver.game.attempts().size() < 2) {
        driver.step(10.0);
    }
    EXPECT_TRUE(driver.log.results.empty());
    driver.step(10.0);
    ASSERT_EQ(driver.log.results.size(), 1u);
    const GameResult& result = driver.log.results[0];
    EXPECT_EQ(result["successTargets"], 1);
    EXPECT_EQ(result["failedTargets"], 1);
    EXPECT_EQ(result["successRate"], 0.5);
}

TEST(TargetReachGameTest, SessionTimeLimitDropsRunningTarget)
{
    TargetReachConfig config;
    config.sessionDurationMs = 10000.0;
    TargetReachDriver driver(config);
    driver.startPlaying();
    // Target 1 times out at 8000 ms and target 2 starts at 8010 ms. It is still running at the
    // 10000 ms limit and is dropped, so the result counts one target and both averages are null
    // because the input never moved.
    driver.run(10000.0); // one time-out at 8 s, the second target still running at 10 s
    ASSERT_EQ(driver.log.results.size(), 1u);
    const GameResult& result = driver.log.results[0];
    EXPECT_EQ(result["totalTargets"], 1);
    EXPECT_EQ(result["durationMs"], 10000);
    EXPECT_TRUE(result["averageReactionTimeMs"].is_null());
    EXPECT_TRUE(result["averageReachTimeMs"].is_null());
    EXPECT_FALSE(driver.game.currentDirection().has_value());
}

TEST(TargetReachGameTest, DirectionNeverRepeatsBackToBack)
{
    std::mt19937 engine(7);
    // A seeded random picker chooses among the candidates. 19 reaches raise 20 targets, and no two
    // neighbours may share a direction.
    TargetReachDriver driver({}, [&engine](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(engine);
    });
    driver.startPlaying();
    for (int i = 0; i < 19; ++i) {
        driver.reachTarget();
        driver.run(250.0);
    }
    ASSERT_EQ(driver.log.targets.size(), 20u);
    for (std::size_t i = 1; i < driver.log.targets.size(); ++i) {
        EXPECT_NE(driver.log.targets[i].first, driver.log.targets[i - 1].first) << i;
    }
}

TEST(TargetReachGameTest, DirectionChoiceWithOneOrNoEnabledDirection)
{
    TargetReachConfig single;
    // With only Backward enabled, Backward repeats, since there is nothing else to pick.
    single.enabledDirections = {TargetDirection::Backward};
    TargetReachDriver driver(single);
    driver.startPlaying();
    driver.reachTarget();
    driver.run(260.0);
    EXPECT_EQ(driver.log.targets,
        (std::vector<std::pair<TargetDirection, int>> {
            {TargetDirection::Backward, 1}, {TargetDirection::Backward, 2}}));

    TargetReachConfig none;
    // With no direction enabled, start still succeeds; the error is thrown when the countdown ends
    // and the first target must be chosen.
    none.enabledDirections.clear();
    TargetReachDriver empty(none);
    empty.setInput(0.0, 0.0);
    empty.game.start(empty.now);
    try {
        empty.run(3000.0);
        ADD_FAILURE() << "no direction to choose from";
    } catch (const TrainingError& error) {
        EXPECT_STREQ(error.what(), "至少启用一个训练方向");
    }
}

TEST(TargetReachGameTest, FrameShowsCountdownThenTargetAndPrompt)
{
    TargetReachDriver driver;
    driver.setInput(0.5, 0.0);
    driver.game.start(driver.now);
    // After 1 ms, the 2999 ms left show as 3, and after 2500 ms more the 499 ms left show as 1, so
    // partial seconds round up.
    driver.step(1.0);
    TargetReachFrame frame = driver.game.frame(driver.now, 1440.0, 900.0);
    EXPECT_EQ(frame.countdownSeconds, 3);
    EXPECT_FALSE(frame.target.has_value());
    EXPECT_FALSE(frame.prompt.has_value());
    driver.step(2500.0);
    EXPECT_EQ(driver.game.frame(driver.now, 1440.0, 900.0).countdownSeconds, 1);

    driver.step(500.0);
    frame = driver.game.frame(driver.now, 1440.0, 900.0);
    EXPECT_FALSE(frame.countdownSeconds.has_value());
    ASSERT_TRUE(frame.target.has_value());
    // At 1440 × 900 one unit of input spans 406 px. The left target sits 0.7 × 406 px from the
    // centre, its radius is 0.16 × 406 px, the 0.5 input puts the dot 203 px to the right, and the
    // dot radius is playerRadius 22.
    EXPECT_DOUBLE_EQ(frame.target->x, frame.layout.centerX - 0.7 * 406.0);
    EXPECT_DOUBLE_EQ(frame.targetRadius, 0.16 * 406.0);
    EXPECT_DOUBLE_EQ(frame.dotRadius, 22.0);
    EXPECT_DOUBLE_EQ(frame.dot.x, frame.layout.centerX + 203.0);
    EXPECT_EQ(frame.prompt, "向左挥动");
    EXPECT_DOUBLE_EQ(frame.promptPosition.y, 32.0);
    EXPECT_DOUBLE_EQ(frame.dotAlpha, 1.0);

    // Disconnecting pauses the session; the frame keeps the target but hides the prompt and fades
    // the dot.
    driver.setInput(0.5, 0.0, false, true);
    frame = driver.game.frame(driver.now, 1440.0, 900.0);
    EXPECT_EQ(frame.state, SessionState::Paused);
    EXPECT_FALSE(frame.prompt.has_value());
    EXPECT_TRUE(frame.target.has_value());
    EXPECT_DOUBLE_EQ(frame.dotAlpha, 0.35);
    // Small screens clamp the dot radius at 14 px.
    EXPECT_DOUBLE_EQ(driver.game.frame(driver.now, 300.0, 200.0).dotRadius, 14.0);
}

} // namespace
} // namespace corvanta

namespace corvanta {
namespace {

// The demo wrist follows this: it must point at the target shown and rest between targets.
TEST(TargetReachGameTest, GuidanceIsNeutralInCountdownThenTheShownTargetAndNothingBetween)
{
    testing::TargetReachDriver driver;
    // Before start there is no guidance at all.
    EXPECT_EQ(driver.game.guidance(driver.now), std::nullopt);
    driver.setInput(0.0, 0.0);
    driver.game.start(driver.now);
    // During the countdown the wrist is asked to rest at neutral.
    EXPECT_EQ(driver.game.guidance(driver.now), (WristGuidance {WristGuidance::Kind::Neutral}));

    while (driver.game.state() == SessionState::Countdown)
        driver.step(testing::TargetReachDriver::kFrameMs);
    // In play the guidance points at the shown target: (−0.7, 0) for the first, left, target.
    EXPECT_EQ(driver.game.guidance(driver.now), (WristGuidance {WristGuidance::Kind::Point, -0.7, 0.0}));

    driver.reachTarget();
    // The success feedback still shows the target; once it has gone there is no wish until the next.
    while (driver.game.currentDirection().has_value())
        driver.step(testing::TargetReachDriver::kFrameMs);
    EXPECT_EQ(driver.game.guidance(driver.now), std::nullopt);
    // One more frame raises the next target, and the guidance points at it.
    driver.step(testing::TargetReachDriver::kFrameMs);
    ASSERT_TRUE(driver.game.currentDirection().has_value());
    const TargetPosition next = targetPosition(*driver.game.currentDirection(), 0.7);
    EXPECT_EQ(driver.game.guidance(driver.now), (WristGuidance {WristGuidance::Kind::Point, next.x, next.y}));

    driver.game.pause(driver.now);
    // A paused session gives no guidance.
    EXPECT_EQ(driver.game.guidance(driver.now), std::nullopt);
}

} // namespace
} // namespace corvanta
