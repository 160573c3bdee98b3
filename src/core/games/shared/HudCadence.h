#pragma once

#include "training/SessionState.h"

#include <string>

namespace corvanta {

/// What a game's HUD heading says in each state of its session; pausing reads the same in every game.
struct HudTitles {
    const char* countdown;
    const char* running;
    const char* completed;

    [[nodiscard]] std::string titleFor(SessionState state) const
    {
        switch (state) {
        case SessionState::Countdown:
            return countdown;
        case SessionState::Paused:
            return "训练已暂停";
        case SessionState::Completed:
            return completed;
        default:
            return running;
        }
    }
};

/// Spaces a game's HUD updates: a page redrawing its scoreboard at the sensor's rate would cost frames
/// for figures nobody can read that fast. State changes force an update through.
class HudThrottle {
public:
    static constexpr double kIntervalMs = 250.0;

    /// Whether the HUD should be published at this much play time; if so, the next one is due an
    /// interval later.
    [[nodiscard]] bool due(double playingMs, bool force)
    {
        if (!force && playingMs < m_nextMs)
            return false;
        m_nextMs = playingMs + kIntervalMs;
        return true;
    }

    void reset() { m_nextMs = 0.0; }

private:
    double m_nextMs = 0.0;
};

} // namespace corvanta
