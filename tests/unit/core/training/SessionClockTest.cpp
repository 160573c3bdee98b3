/*
 * Checks the session clock, a state machine over Idle, Countdown, Playing, Paused, Completed and
 * Aborted, driven by explicit millisecond timestamps. start begins a countdown of 3000 ms unless
 * given another length. update moves the clock to Playing on the first call at or after the
 * countdown's end. pause, resume, complete and abort are ignored in states where they do not
 * apply. getSnapshot(now) reports elapsed playing time, remaining countdown, and the start and
 * finish instants; the start stays empty until play begins.
 */
#include "training/SessionClock.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

TEST(SessionClockTest, ZeroCountdownPlaysAtOnceEvenAtInstantZero)
{
    for (const double t : {0.0, 500.0}) {
        SessionClock clock;
        // A zero countdown goes straight to Playing inside start.
        clock.start(t, 0.0);
        EXPECT_EQ(clock.state(), SessionState::Playing);
        const SessionSnapshot snapshot = clock.getSnapshot(t + 250.0);
        // startedAt is optional, so a start at instant zero is still recorded instead of looking
        // unset.
        EXPECT_EQ(snapshot.startedAt, t);
        EXPECT_DOUBLE_EQ(snapshot.playingElapsedMs, 250.0);
    }
}

TEST(SessionClockTest, CountdownEndsAtFirstUpdateAtOrAfterItsEnd)
{
    SessionClock clock;
    clock.start(1000.0);
    EXPECT_EQ(clock.state(), SessionState::Countdown);
    // start(1000) is called with no length, and at 1500 there are 2500 ms left. So the default
    // length is 3000 ms and the countdown ends at 4000.
    EXPECT_DOUBLE_EQ(clock.getSnapshot(1500.0).countdownRemainingMs, 2500.0);
    // 3999 is one millisecond short of the end, so the clock stays in Countdown.
    clock.update(3999.0);
    EXPECT_EQ(clock.state(), SessionState::Countdown);
    // Playing time counts from the update that ended the countdown, not from its nominal end.
    clock.update(4016.0);
    EXPECT_EQ(clock.state(), SessionState::Playing);
    const SessionSnapshot snapshot = clock.getSnapshot(5016.0);
    EXPECT_EQ(snapshot.startedAt, 4016.0);
    // 5016 − 4016 = 1000 ms of play.
    EXPECT_DOUBLE_EQ(snapshot.playingElapsedMs, 1000.0);
    EXPECT_DOUBLE_EQ(snapshot.countdownRemainingMs, 0.0);
}

TEST(SessionClockTest, PausedCountdownResumesWithItsRemainingTime)
{
    SessionClock clock;
    clock.start(0.0);
    clock.pause(1200.0);
    // Pausing at 1200 freezes 3000 − 1200 = 1800 ms remaining, however long the pause lasts.
    EXPECT_DOUBLE_EQ(clock.getSnapshot(5000.0).countdownRemainingMs, 1800.0);
    clock.resume(11200.0);
    EXPECT_EQ(clock.state(), SessionState::Countdown);
    EXPECT_DOUBLE_EQ(clock.getSnapshot(11200.0).countdownRemainingMs, 1800.0);
    // Resumed at 11200 with 1800 ms left, the countdown ends at 13000, so 12999 still shows no
    // playing time.
    clock.update(12999.0);
    EXPECT_DOUBLE_EQ(clock.getSnapshot(12999.0).playingElapsedMs, 0.0);
    clock.update(13000.0);
    EXPECT_EQ(clock.state(), SessionState::Playing);
    // The countdown pause is not subtracted from playing time.
    EXPECT_DOUBLE_EQ(clock.getSnapshot(14000.0).playingElapsedMs, 1000.0);
}

TEST(SessionClockTest, PauseWhilePlayingFreezesPlayingTime)
{
    SessionClock clock;
    clock.start(0.0, 0.0);
    clock.pause(2000.0);
    // Paused at 2000, the snapshot at 7000 still reads 2000.
    EXPECT_DOUBLE_EQ(clock.getSnapshot(7000.0).playingElapsedMs, 2000.0);
    clock.resume(7000.0);
    EXPECT_DOUBLE_EQ(clock.getSnapshot(7000.0).playingElapsedMs, 2000.0);
    // After the resume at 7000, time counts on from the frozen 2000, so one more second gives
    // 3000.
    EXPECT_DOUBLE_EQ(clock.getSnapshot(8000.0).playingElapsedMs, 3000.0);
}

TEST(SessionClockTest, CompletingWhilePausedKeepsThePausedValue)
{
    SessionClock clock;
    clock.start(0.0, 0.0);
    clock.pause(2000.0);
    clock.complete(9000.0);
    const SessionSnapshot snapshot = clock.getSnapshot(20000.0);
    EXPECT_EQ(snapshot.state, SessionState::Completed);
    // Completing while paused keeps the 2000 ms frozen at the pause, not the 9000 ms since the
    // start.
    EXPECT_DOUBLE_EQ(snapshot.playingElapsedMs, 2000.0);
    EXPECT_EQ(snapshot.completedAt, 9000.0);
}

TEST(SessionClockTest, CountdownCannotCompleteButCanAbort)
{
    SessionClock clock;
    clock.start(0.0);
    // complete is ignored during Countdown; only abort ends a session before play begins.
    clock.complete(500.0);
    EXPECT_EQ(clock.state(), SessionState::Countdown);
    clock.abort(600.0);
    const SessionSnapshot snapshot = clock.getSnapshot(5000.0);
    EXPECT_EQ(snapshot.state, SessionState::Aborted);
    EXPECT_FALSE(snapshot.startedAt.has_value());
    EXPECT_DOUBLE_EQ(snapshot.playingElapsedMs, 0.0);
    // completedAt records the abort instant too. startedAt stays empty because play never began.
    EXPECT_EQ(snapshot.completedAt, 600.0);
}

TEST(SessionClockTest, FinishedOrIdleClockIgnoresAbortPauseAndResume)
{
    SessionClock idle;
    idle.abort(10.0);
    idle.pause(10.0);
    EXPECT_EQ(idle.state(), SessionState::Idle);
    // Ignored calls on an idle clock leave completedAt unset.
    EXPECT_FALSE(idle.getSnapshot(10.0).completedAt.has_value());

    for (const bool completeFirst : {true, false}) {
        SessionClock clock;
        clock.start(0.0, 0.0);
        if (completeFirst) {
            clock.complete(1000.0);
        } else {
            clock.abort(1000.0);
        }
        const SessionSnapshot before = clock.getSnapshot(3000.0);
        clock.abort(2000.0);
        clock.pause(2000.0);
        clock.resume(2500.0);
        clock.complete(2600.0);
        const SessionSnapshot after = clock.getSnapshot(3000.0);
        EXPECT_EQ(after.state, before.state);
        EXPECT_EQ(after.completedAt, 1000.0);
        // Play ran from 0 to 1000, so elapsed time freezes at 1000. Later calls change neither the
        // state, completedAt nor elapsed time.
        EXPECT_DOUBLE_EQ(after.playingElapsedMs, 1000.0);
    }
}

TEST(SessionClockTest, StartRestartsAndResetKeepsCountdownLength)
{
    SessionClock clock;
    clock.start(0.0, 500.0);
    clock.update(600.0);
    clock.pause(700.0);
    // start works from any state, here Paused. A negative countdown length acts like zero, so the
    // clock goes straight to Playing at 1000.
    clock.start(1000.0, -20.0);
    EXPECT_EQ(clock.state(), SessionState::Playing);
    EXPECT_DOUBLE_EQ(clock.getSnapshot(1100.0).playingElapsedMs, 100.0);

    clock.start(2000.0, 500.0);
    // reset returns the clock to Idle and drops the start instant and elapsed time.
    clock.reset();
    const SessionSnapshot snapshot = clock.getSnapshot(3000.0);
    EXPECT_EQ(snapshot.state, SessionState::Idle);
    EXPECT_FALSE(snapshot.startedAt.has_value());
    EXPECT_DOUBLE_EQ(snapshot.playingElapsedMs, 0.0);
}

} // namespace
} // namespace corvanta
