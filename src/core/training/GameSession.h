#pragma once

#include "motion/GameInput.h"
#include "training/GameHooks.h"
#include "training/SessionClock.h"
#include "training/WristGuidance.h"

namespace corvanta {

/// One session of one game, without any drawing: the rules every game shares around its SessionClock.
///
/// The Qt layer owns a GameSession, feeds it input, calls update(t) once per frame with the same
/// monotonic reading it then draws with, and reads the concrete game's render state. Every instant is
/// passed in explicitly (monotonic milliseconds) so sessions run in virtual time.
///
/// Shared rules: the state is reported through onSessionStateChanged only when it differs from the last
/// reported one; a disconnected input pauses a counting-down or playing session; start() and resume()
/// check connection, then calibration, and throw TrainingError without touching the session.
class GameSession {
public:
    virtual ~GameSession() = default;
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Stores the latest input; the game never queues inputs. Pauses at `t` when the input is not
    /// connected while counting down or playing.
    void setInput(const GameInput& input, double t);
    /// Throws TrainingError("开始训练前必须连接 QM-RT57" / "开始训练前必须完成中心校准"). Otherwise clears
    /// the per-session state and starts the clock with a 3000 ms countdown.
    void start(double t);
    /// Only while counting down or playing: emits "pause" at the playing time, then pauses the clock.
    void pause(double t);
    /// Throws TrainingError("传感器未连接，无法继续训练" / "请重新完成中心校准后继续训练"). Otherwise, only
    /// when paused: resumes the clock and emits "resume".
    void resume(double t);
    /// Ends the session as aborted: no result, no further replay event.
    void abort(double t);
    /// Per-frame step: clock update, state notification, then the game's advance while playing.
    void update(double t);

    [[nodiscard]] double getTrainingElapsedMs(double t) const
    {
        return m_clock.getSnapshot(t).playingElapsedMs;
    }
    [[nodiscard]] SessionSnapshot getSnapshot(double t) const { return m_clock.getSnapshot(t); }
    [[nodiscard]] SessionState state() const { return m_clock.state(); }
    [[nodiscard]] const GameInput& input() const { return m_input; }
    /// Where the game wants the wrist at `t` (a target to reach, a line to follow); none by default.
    [[nodiscard]] virtual OptionalWristGuidance guidance(double /*t*/) const { return std::nullopt; }

protected:
    explicit GameSession(GameHooks hooks);

    /// Clears the per-session state and emits the game's start events (at elapsedMs 0) if it has any.
    virtual void onStart(double t) = 0;
    /// Called just before the clock pauses (drop a running hold, a time accumulator, …).
    virtual void onPause(double /*t*/) { }
    /// Called once resuming is allowed, just before the clock resumes.
    virtual void onResume(double /*t*/) { }
    virtual void onAbort(double /*t*/) { }
    /// Advances the game; called from update() only while the clock is "playing".
    virtual void advance(double t) = 0;
    /// Called from update() in every other state, for frame work that goes on outside play (a result
    /// delivered after a celebration, a frame time base kept current).
    virtual void idle(double /*t*/) { }
    /// Publishes the HUD after start, pause and resume. Games that publish on their own events leave
    /// this empty.
    virtual void publishHud() { }

    /// Completes the clock at `t`, builds the result with `makeResult` from the snapshot at that
    /// instant, reports the state and calls onCompleted once.
    template <typename MakeResult> void completeSession(double t, MakeResult&& makeResult)
    {
        m_clock.complete(t);
        GameResult result = makeResult(m_clock.getSnapshot(t));
        notifyState();
        deliverResult(result);
    }

    /// Completes the clock at `t` without a result, for games that deliver theirs later through
    /// deliverResult(); the caller reports the state.
    void completeClock(double t) { m_clock.complete(t); }
    /// Calls onCompleted with `result`, at most once per started session.
    void deliverResult(const GameResult& result);

    void emitReplayEvent(const ReplayEvent& event) const;
    void notifyState();
    [[nodiscard]] const GameHooks& hooks() const { return m_hooks; }
    [[nodiscard]] const SessionClock& clock() const { return m_clock; }

private:
    GameHooks m_hooks;
    SessionClock m_clock;
    GameInput m_input;
    SessionState m_lastNotifiedState = SessionState::Idle;
    bool m_resultDelivered = false;
};

} // namespace corvanta
