#pragma once

#include "../GameHookLog.h"
#include "games/target_reach/TargetReachGame.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace corvanta::testing {

/// The common hooks plus the target reach ones.
struct HookLog : GameHookLog {
    std::vector<std::pair<TargetDirection, int>> targets;
    std::vector<std::pair<int, int>> scores;

    TargetReachHooks targetHooks()
    {
        TargetReachHooks hooks;
        hooks.onTargetChanged
            = [this](TargetDirection direction, int index) { targets.emplace_back(direction, index); };
        hooks.onScoreChanged
            = [this](int successes, int attempts) { scores.emplace_back(successes, attempts); };
        return hooks;
    }
};

/// Always the first candidate; with the previous direction excluded this alternates deterministically.
inline IndexPicker firstIndexPicker()
{
    return [](std::size_t) -> std::size_t { return 0; };
}

/// Drives a TargetReachGame in virtual time with frames at a fixed step.
class TargetReachDriver {
public:
    static constexpr double kStartAt = 1000.0;
    static constexpr double kFrameMs = 10.0;

    explicit TargetReachDriver(TargetReachConfig config = {}, IndexPicker picker = firstIndexPicker())
        : game(std::move(config), log.hooks(), log.targetHooks(), std::move(picker))
    {
    }
    TargetReachDriver(const TargetReachDriver&) = delete;
    TargetReachDriver& operator=(const TargetReachDriver&) = delete;

    void setInput(double x, double y, bool connected = true, bool calibrated = true)
    {
        game.setInput({x, y, connected, calibrated, now}, now);
    }

    /// Starts and runs frames until the countdown has turned into play (the first target is then up).
    void startPlaying()
    {
        setInput(0.0, 0.0);
        game.start(now);
        while (game.state() == SessionState::Countdown) {
            step(kFrameMs);
        }
    }

    /// One frame `ms` after the previous one.
    void step(double ms)
    {
        now += ms;
        game.update(now);
    }

    void run(double ms)
    {
        for (double done = 0.0; done < ms; done += kFrameMs) {
            step(kFrameMs);
        }
    }

    /// Puts the input at the current target's centre.
    void aimAtTarget()
    {
        const TargetPosition target = targetPosition(*game.currentDirection(), game.config().targetDistance);
        setInput(target.x, target.y);
    }

    /// Aims at the current target and runs frames until it is reached.
    void reachTarget()
    {
        aimAtTarget();
        const std::size_t before = game.attempts().size();
        while (game.attempts().size() == before) {
            step(kFrameMs);
        }
        setInput(0.0, 0.0);
    }

    double elapsed() const { return game.getTrainingElapsedMs(now); }

    HookLog log;
    TargetReachGame game;
    double now = kStartAt;
};

} // namespace corvanta::testing
