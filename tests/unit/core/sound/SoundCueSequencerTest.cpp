/*
 * Checks how the sequencer turns game events, session state changes and countdown frames into
 * optional sound cues. Each cue has its own quiet span, kept as state across calls; a repeat of
 * that cue within the span returns nothing, and reset clears every span. Countdown ticks are
 * tracked per session, so pausing and resuming inside a countdown does not repeat a second. A new
 * change into Countdown starts the ticks over.
 */
#include "sound/SoundCueSequencer.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvanta {
namespace {

using State = SessionState;

TEST(SoundCueSequencer, GameEventsAndClockChangesSoundWithTheirCue)
{
    const struct {
        const char* event;
        std::optional<SoundCue> cue;
    } events[] = {
        {"coin-collected", SoundCue::Coin},
        {"item-collected", SoundCue::Item},
        {"boost-start", SoundCue::Boost},
        {"boost-end", std::nullopt},
        {"obstacle-hit", SoundCue::Collision},
        {"shield-consumed", SoundCue::Collision},
        {"target-success", SoundCue::TargetReached},
        {"target-failed", SoundCue::TargetMissed},
        {"coin-spawn", std::nullopt},
        {"segment-spawn", std::nullopt},
        {"pause", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& entry : events) {
        // Each entry gets a fresh sequencer, so no quiet span left by an earlier entry can mute
        // it.
        SoundCueSequencer sequencer;
        // Events without a cue, including unknown and empty names, return nullopt.
        EXPECT_EQ(sequencer.onEvent(entry.event, 0.0), entry.cue) << entry.event;
    }

    // Entering Countdown from Idle is silent. Jumping straight from Idle to Playing still plays
    // the go cue, and a change to Aborted stays silent.
    const struct {
        State from;
        State to;
        std::optional<SoundCue> cue;
    } changes[] = {
        {State::Idle, State::Countdown, std::nullopt},
        {State::Countdown, State::Playing, SoundCue::CountdownGo},
        {State::Playing, State::Paused, SoundCue::Pause},
        {State::Countdown, State::Paused, SoundCue::Pause},
        {State::Paused, State::Playing, SoundCue::Resume},
        {State::Paused, State::Countdown, SoundCue::Resume},
        {State::Playing, State::Completed, SoundCue::Complete},
        {State::Playing, State::Aborted, std::nullopt},
        {State::Idle, State::Playing, SoundCue::CountdownGo},
    };
    for (const auto& change : changes) {
        SoundCueSequencer sequencer;
        EXPECT_EQ(sequencer.onStateChange(change.from, change.to, 0.0), change.cue)
            << toString(change.from) << " → " << toString(change.to);
    }
}

TEST(SoundCueSequencer, ABurstSoundsOnceUntilItsQuietSpanHasPassed)
{
    SoundCueSequencer sequencer;
    // The span is read from the sequencer itself, so the burst below holds for whatever length is
    // configured.
    const double coinSpan = SoundCueSequencer::quietSpanMs(SoundCue::Coin);
    std::vector<double> sounded;
    // Five coins picked up in one sweep, then one more after a pause.
    for (const double at :
        {1000.0, 1016.0, 1033.0, 1050.0, 1000.0 + coinSpan - 1.0, 1000.0 + coinSpan + 50.0}) {
        if (sequencer.onEvent("coin-collected", at))
            sounded.push_back(at);
    }
    // Only the first pickup and the one after the span sound. The pickup one millisecond short of
    // the span is still muted.
    EXPECT_EQ(sounded, (std::vector<double> {1000.0, 1000.0 + coinSpan + 50.0}));
    // Each cue keeps its own span: a collision in the middle of the burst still sounds.
    EXPECT_EQ(sequencer.onEvent("obstacle-hit", 1020.0), SoundCue::Collision);
    // 1100 is 80 ms after the collision that sounded at 1020, which falls inside the collision's
    // own span.
    EXPECT_FALSE(sequencer.onEvent("obstacle-hit", 1100.0));
    sequencer.reset();
    // After reset the same instant sounds again, so reset forgets when each cue last played.
    EXPECT_EQ(sequencer.onEvent("obstacle-hit", 1100.0), SoundCue::Collision);
}

TEST(SoundCueSequencer, TheCountdownTicksOncePerWholeSecondAndAgainAfterARestart)
{
    SoundCueSequencer sequencer;
    std::vector<double> ticks;
    // Starts a countdown at from and feeds it one frame per step. Each frame's clock time is from
    // plus the time already elapsed, so the clock advances as remaining falls.
    const auto frames = [&](double from) {
        sequencer.onStateChange(State::Idle, State::Countdown, from);
        // 60 frames per second through a 3 s countdown.
        for (double remaining = 3000.0; remaining > 0.0; remaining -= 1000.0 / 60.0) {
            if (sequencer.onCountdown(remaining, from + 3000.0 - remaining))
                ticks.push_back(remaining);
        }
    };
    frames(0.0);
    ASSERT_EQ(ticks.size(), 3U);
    EXPECT_DOUBLE_EQ(ticks[0], 3000.0);
    // Steps of 1000/60 ms rarely land exactly on 2000. The second tick therefore comes on the
    // first frame at or below 2000, at most one frame (about 16.7 ms) past it.
    EXPECT_GT(ticks[1], 1983.0);
    EXPECT_LE(ticks[1], 2000.0);
    EXPECT_GT(ticks[2], 983.0);
    EXPECT_LE(ticks[2], 1000.0);
    // Reaching zero is not a tick; the go cue comes from the Countdown to Playing change instead.
    EXPECT_FALSE(sequencer.onCountdown(0.0, 3000.0));

    // A countdown paused and resumed does not tick its second again; a new session does.
    ticks.clear();
    sequencer.onStateChange(State::Countdown, State::Paused, 5000.0);
    sequencer.onStateChange(State::Paused, State::Countdown, 6000.0);
    // 950 ms remaining lies in the second that already ticked at or below 1000, so it stays silent
    // after the resume.
    EXPECT_FALSE(sequencer.onCountdown(950.0, 6010.0));
    frames(10000.0);
    // The Idle to Countdown change inside frames clears the per-session tick record, so all three
    // seconds tick again.
    EXPECT_EQ(ticks.size(), 3U);
}

} // namespace
} // namespace corvanta
