#pragma once

#include "training/SessionState.h"

#include <optional>

namespace corvanta {

/// Read-out of a SessionClock at one instant. Times are monotonic milliseconds (fractional).
struct SessionSnapshot {
    SessionState state = SessionState::Idle;
    double countdownRemainingMs = 0.0;
    /// Playing time net of pauses; frozen while paused and after completion or abort.
    double playingElapsedMs = 0.0;
    /// Instant playing began; nullopt until the countdown has ended.
    std::optional<double> startedAt;
    /// Instant of completion or abort.
    std::optional<double> completedAt;
};

/// Countdown and pause-aware playing time of one game session.
///
/// Every operation takes the instant explicitly so sessions run in virtual time. The countdown only turns
/// into play inside update(), which the frame loop calls: a session started before the first frame waits
/// in its countdown.
class SessionClock {
public:
    static constexpr double kDefaultCountdownMs = 3000.0;

    /// Allowed in any state; restarts the clock. A countdown of 0 enters "playing" at once.
    void start(double t, double countdownMs = kDefaultCountdownMs);
    void update(double t);
    /// Only from "countdown" or "playing".
    void pause(double t);
    /// Only from "paused"; a paused countdown continues with its remaining time.
    void resume(double t);
    /// Only from "playing" or "paused"; a countdown cannot complete.
    void complete(double t);
    /// From "countdown", "playing" or "paused".
    void abort(double t);
    /// Back to "idle"; the countdown length is kept.
    void reset();

    [[nodiscard]] SessionState state() const { return m_state; }
    [[nodiscard]] SessionSnapshot getSnapshot(double t) const;

private:
    void finish(double t, SessionState reason);

    SessionState m_state = SessionState::Idle;
    double m_countdownDurationMs = kDefaultCountdownMs;
    double m_countdownStartedAt = 0.0;
    /// Unset until playing begins. Kept apart from the instant itself so a clock whose time base starts
    /// at 0 still counts playing time that began at 0.
    std::optional<double> m_playingStartedAt;
    double m_pausedAt = 0.0;
    std::optional<SessionState> m_pausedFrom;
    double m_pausedCountdownRemainingMs = 0.0;
    double m_totalPausedMs = 0.0;
    std::optional<double> m_completedAt;
};

} // namespace corvanta
