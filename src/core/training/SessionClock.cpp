/*
 * Tracks one session's phase and time: start() arms a countdown, update() turns it into play once
 * it has run out, pause and resume shift either the countdown start or the pause total, and
 * complete and abort freeze the end instant. getSnapshot() derives the remaining countdown and net
 * playing time at any instant without changing state. Each transition returns silently from a
 * state it does not accept.
 */
#include "training/SessionClock.h"

#include <algorithm>

namespace corvanta {

void SessionClock::start(double t, double countdownMs)
{
    // A negative countdown counts as 0 and starts play at once.
    m_countdownDurationMs = std::max(0.0, countdownMs);
    m_countdownStartedAt = t;
    m_playingStartedAt.reset();
    if (m_countdownDurationMs == 0.0) {
        m_playingStartedAt = t;
    }
    m_pausedAt = 0.0;
    m_pausedFrom.reset();
    m_pausedCountdownRemainingMs = 0.0;
    m_totalPausedMs = 0.0;
    m_completedAt.reset();
    m_state = m_countdownDurationMs == 0.0 ? SessionState::Playing : SessionState::Countdown;
}

void SessionClock::update(double t)
{
    // E.g. started at 1000 with 3000 ms: a frame at 4016 begins play at 4016, so playing time
    // counts from the frame that noticed the end.
    if (m_state == SessionState::Countdown && t - m_countdownStartedAt >= m_countdownDurationMs) {
        m_playingStartedAt = t;
        m_state = SessionState::Playing;
    }
}

void SessionClock::pause(double t)
{
    if (m_state != SessionState::Countdown && m_state != SessionState::Playing) {
        return;
    }
    m_pausedFrom = m_state;
    if (m_state == SessionState::Countdown) {
        // The remaining countdown is frozen at the pause instant.
        m_pausedCountdownRemainingMs = std::max(0.0, m_countdownDurationMs - (t - m_countdownStartedAt));
    }
    m_pausedAt = t;
    m_state = SessionState::Paused;
}

void SessionClock::resume(double t)
{
    if (m_state != SessionState::Paused) {
        return;
    }
    if (m_pausedFrom == SessionState::Countdown) {
        // Time spent paused in a countdown is not playing time, so it only shifts the countdown.
        m_countdownStartedAt = t - (m_countdownDurationMs - m_pausedCountdownRemainingMs);
        m_state = SessionState::Countdown;
    } else {
        // Only pauses taken during play add to the total subtracted from playing time.
        m_totalPausedMs += t - m_pausedAt;
        m_state = SessionState::Playing;
    }
    m_pausedAt = 0.0;
    m_pausedFrom.reset();
    m_pausedCountdownRemainingMs = 0.0;
}

void SessionClock::complete(double t)
{
    // From Countdown or Idle this does nothing.
    if (m_state == SessionState::Playing || m_state == SessionState::Paused) {
        finish(t, SessionState::Completed);
    }
}

void SessionClock::abort(double t)
{
    if (m_state == SessionState::Countdown || m_state == SessionState::Playing
        || m_state == SessionState::Paused) {
        finish(t, SessionState::Aborted);
    }
}

void SessionClock::reset()
{
    // Every other field returns to its default, including the Idle state.
    const double countdown = m_countdownDurationMs;
    *this = SessionClock {};
    m_countdownDurationMs = countdown;
}

void SessionClock::finish(double t, SessionState reason)
{
    // Ending while paused from play counts the pause up to t, so playing time stays at its value
    // from the pause instant.
    if (m_state == SessionState::Paused && m_pausedFrom == SessionState::Playing) {
        m_totalPausedMs += t - m_pausedAt;
    }
    m_pausedAt = 0.0;
    m_pausedFrom.reset();
    m_pausedCountdownRemainingMs = 0.0;
    m_completedAt = t;
    m_state = reason;
}

SessionSnapshot SessionClock::getSnapshot(double t) const
{
    SessionSnapshot snapshot;
    snapshot.state = m_state;
    if (m_state == SessionState::Countdown) {
        snapshot.countdownRemainingMs = std::max(0.0, m_countdownDurationMs - (t - m_countdownStartedAt));
    } else if (m_state == SessionState::Paused && m_pausedFrom == SessionState::Countdown) {
        snapshot.countdownRemainingMs = m_pausedCountdownRemainingMs;
    }
    // Playing time is measured up to the end instant once finished, the pause instant while
    // paused, else t, so it stays fixed in those states.
    double reference = t;
    if (m_completedAt) {
        reference = *m_completedAt;
    } else if (m_state == SessionState::Paused) {
        reference = m_pausedAt;
    }
    if (m_playingStartedAt) {
        // Clamped at 0 for an instant before play began.
        snapshot.playingElapsedMs = std::max(0.0, reference - *m_playingStartedAt - m_totalPausedMs);
    }
    snapshot.startedAt = m_playingStartedAt;
    snapshot.completedAt = m_completedAt;
    return snapshot;
}

} // namespace corvanta
