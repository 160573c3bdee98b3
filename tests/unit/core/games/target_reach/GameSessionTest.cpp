// The lifecycle rules every game shares, exercised through the target reach game.
#include "TargetReachDriver.h"
#include "training/TrainingError.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using testing::TargetReachDriver;

// Each refusal must throw its message and leave no trace: the session stays Idle and neither the
// state nor the event hook fires. The first two cases share the connection message, so a missing
// connection is reported before a missing calibration.
TEST(GameSessionTest, StartRefusesWithoutConnectionOrCalibration)
{
    const struct {
        bool connected;
        bool calibrated;
        const char* message;
    } cases[] = {
        {false, false, "开始训练前必须连接 QM-RT57"},
        {false, true, "开始训练前必须连接 QM-RT57"},
        {true, false, "开始训练前必须完成中心校准"},
    };
    // Each case uses a fresh driver, so hook calls from one case cannot reach another case's
    // empty-log checks.
    for (const auto& c : cases) {
        TargetReachDriver driver;
        driver.setInput(0.0, 0.0, c.connected, c.calibrated);
        try {
            driver.game.start(driver.now);
            ADD_FAILURE() << "start accepted " << c.message;
        } catch (const TrainingError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_EQ(driver.game.state(), SessionState::Idle);
        EXPECT_TRUE(driver.log.states.empty());
        EXPECT_TRUE(driver.log.events.empty());
    }
}

// Losing the connection while playing pauses the session by itself. Resume then checks the
// connection first and calibration second, and the session stays Paused after each refusal.
TEST(GameSessionTest, ResumeRefusesUntilConnectedAndCalibrated)
{
    TargetReachDriver driver;
    driver.startPlaying();
    driver.setInput(0.0, 0.0, false, false);
    ASSERT_EQ(driver.game.state(), SessionState::Paused);

    const struct {
        bool connected;
        bool calibrated;
        const char* message;
    } cases[] = {
        {false, true, "传感器未连接，无法继续训练"},
        {true, false, "请重新完成中心校准后继续训练"},
    };
    for (const auto& c : cases) {
        driver.setInput(0.0, 0.0, c.connected, c.calibrated);
        // The inner catch checks the text and then rethrows, so EXPECT_THROW still sees a
        // TrainingError.
        EXPECT_THROW(
            {
                try {
                    driver.game.resume(driver.now);
                } catch (const TrainingError& error) {
                    EXPECT_STREQ(error.what(), c.message);
                    throw;
                }
            },
            TrainingError);
        EXPECT_EQ(driver.game.state(), SessionState::Paused);
    }
    driver.setInput(0.0, 0.0);
    driver.game.resume(driver.now);
    EXPECT_EQ(driver.game.state(), SessionState::Playing);
}

// 1200 ms into the countdown no playing time has built up, so the automatic pause event carries 0
// elapsed and no payload.
TEST(GameSessionTest, DisconnectDuringCountdownPausesWithPauseEventAtZero)
{
    TargetReachDriver driver;
    driver.setInput(0.0, 0.0);
    driver.game.start(driver.now);
    driver.step(1200.0);
    driver.setInput(0.0, 0.0, false, true);

    EXPECT_EQ(driver.game.state(), SessionState::Paused);
    ASSERT_EQ(driver.log.events.size(), 1u);
    EXPECT_EQ(driver.log.events[0].type, "pause");
    EXPECT_DOUBLE_EQ(driver.log.events[0].elapsedMs, 0.0);
    EXPECT_FALSE(driver.log.events[0].payload.has_value());
    EXPECT_EQ(driver.log.states, (std::vector<SessionState> {SessionState::Countdown, SessionState::Paused}));

    // A second disconnected input does not pause again.
    driver.setInput(0.0, 0.0, false, true);
    EXPECT_EQ(driver.log.events.size(), 1u);
}

// Elapsed time counts play only. The 5000 ms spent paused adds nothing, so the pause event, the
// resume event and the clock afterwards all read 500 ms.
TEST(GameSessionTest, PauseAndResumeEventsCarryPlayingTime)
{
    TargetReachDriver driver;
    driver.startPlaying();
    driver.run(500.0);
    driver.game.pause(driver.now);
    // The clock jumps without any frames, and the single update shows that a paused session gains
    // no time.
    driver.now += 5000.0;
    driver.game.update(driver.now);
    driver.game.resume(driver.now);

    const auto& events = driver.log.events;
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[events.size() - 2].type, "pause");
    EXPECT_EQ(events.back().type, "resume");
    EXPECT_DOUBLE_EQ(events[events.size() - 2].elapsedMs, 500.0);
    EXPECT_DOUBLE_EQ(events.back().elapsedMs, 500.0);
    EXPECT_DOUBLE_EQ(driver.elapsed(), 500.0);
}

// The repeated pause and the update while paused add no entries; only real transitions reach the
// state hook.
TEST(GameSessionTest, StatesAreReportedOnlyOnChange)
{
    TargetReachDriver driver;
    driver.startPlaying();
    driver.run(200.0);
    driver.game.pause(driver.now);
    driver.game.pause(driver.now);
    driver.game.update(driver.now + 10.0);
    driver.game.resume(driver.now + 20.0);
    EXPECT_EQ(driver.log.states,
        (std::vector<SessionState> {
            SessionState::Countdown, SessionState::Playing, SessionState::Paused, SessionState::Playing}));
}

// After abort, 10 s of frames and a second abort produce no result, no further event and no
// target.
TEST(GameSessionTest, AbortEndsWithoutResultOrFurtherEvents)
{
    TargetReachDriver driver;
    driver.startPlaying();
    driver.run(100.0);
    const std::size_t eventsBefore = driver.log.events.size();
    driver.game.abort(driver.now);
    driver.run(10000.0);
    driver.game.abort(driver.now);

    EXPECT_EQ(driver.game.state(), SessionState::Aborted);
    EXPECT_EQ(driver.log.states.back(), SessionState::Aborted);
    EXPECT_TRUE(driver.log.results.empty());
    EXPECT_EQ(driver.log.events.size(), eventsBefore);
    // Abort also clears the target that was shown.
    EXPECT_FALSE(driver.game.currentDirection().has_value());
}

} // namespace
} // namespace corvanta
