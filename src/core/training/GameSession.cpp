/*
 * Applies the rules every game shares: public calls check the input, drive the SessionClock, call
 * the concrete game's overrides and then report through GameHooks. notifyState() reports a state
 * only when it differs from m_lastNotifiedState, and deliverResult() guards onCompleted with
 * m_resultDelivered, which start() clears for each session.
 */
#include "training/GameSession.h"

#include "training/TrainingError.h"

#include <utility>

namespace corvanta {

GameSession::GameSession(GameHooks hooks)
    : m_hooks(std::move(hooks))
{
}

void GameSession::setInput(const GameInput& input, double t)
{
    m_input = input;
    const SessionState current = m_clock.state();
    // Only a disconnect while counting down or playing pauses; in other states the input is just
    // stored.
    if (!input.connected && (current == SessionState::Playing || current == SessionState::Countdown)) {
        pause(t);
    }
}

void GameSession::start(double t)
{
    if (!m_input.connected) {
        throw TrainingError(training_messages::kStartNotConnected);
    }
    if (!m_input.calibrated) {
        throw TrainingError(training_messages::kStartNotCalibrated);
    }
    // Cleared before onStart so a restarted session can deliver a result again.
    m_resultDelivered = false;
    onStart(t);
    // The clock restarts after onStart and enters Countdown, which notifyState then reports.
    m_clock.start(t, SessionClock::kDefaultCountdownMs);
    notifyState();
    publishHud();
}

void GameSession::pause(double t)
{
    const SessionState current = m_clock.state();
    if (current != SessionState::Playing && current != SessionState::Countdown) {
        return;
    }
    onPause(t);
    // Stamped with the playing time before the clock pauses; during the countdown that time is 0.
    emitReplayEvent({m_clock.getSnapshot(t).playingElapsedMs, "pause", std::nullopt});
    m_clock.pause(t);
    notifyState();
    publishHud();
}

void GameSession::resume(double t)
{
    if (!m_input.connected) {
        throw TrainingError(training_messages::kResumeNotConnected);
    }
    if (!m_input.calibrated) {
        throw TrainingError(training_messages::kResumeNotCalibrated);
    }
    if (m_clock.state() != SessionState::Paused) {
        return;
    }
    onResume(t);
    m_clock.resume(t);
    // Emitted after the clock resumes; playing time is frozen across the pause, so "resume"
    // carries the same elapsed value as the matching "pause".
    emitReplayEvent({m_clock.getSnapshot(t).playingElapsedMs, "resume", std::nullopt});
    notifyState();
    publishHud();
}

void GameSession::abort(double t)
{
    // From Idle, Completed or Aborted the clock is unchanged, yet onAbort still runs; the state is
    // reported only if it changed.
    m_clock.abort(t);
    onAbort(t);
    notifyState();
}

void GameSession::update(double t)
{
    // update() can turn Countdown into Playing; notifyState reports it before advance runs on the
    // same frame.
    m_clock.update(t);
    notifyState();
    if (m_clock.state() == SessionState::Playing) {
        advance(t);
    } else {
        idle(t);
    }
}

void GameSession::emitReplayEvent(const ReplayEvent& event) const
{
    if (m_hooks.onReplayEvent) {
        m_hooks.onReplayEvent(event);
    }
}

void GameSession::notifyState()
{
    const SessionState current = m_clock.state();
    if (current == m_lastNotifiedState) {
        return;
    }
    m_lastNotifiedState = current;
    if (m_hooks.onSessionStateChanged) {
        m_hooks.onSessionStateChanged(current);
    }
}

void GameSession::deliverResult(const GameResult& result)
{
    // A second result in the same session is dropped; the flag is set even when no onCompleted
    // hook exists.
    if (m_resultDelivered) {
        return;
    }
    m_resultDelivered = true;
    if (m_hooks.onCompleted) {
        m_hooks.onCompleted(result);
    }
}

} // namespace corvanta
