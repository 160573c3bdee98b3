#pragma once

#include "../GameHookLog.h"
#include "games/trajectory_follow/TrajectoryFollowGame.h"
#include "replay/ReplayRecorder.h"

#include <functional>
#include <utility>

namespace corvanta::testing {

/// Drives a TrajectoryFollowGame in virtual time with frames at a fixed step, recording its replay as
/// the training page does.
class TrajectoryDriver {
public:
    static constexpr double kStartAt = 1000.0;
    static constexpr double kFrameMs = 10.0;

    /// The input for a frame at playing time `elapsedMs`.
    using Steering = std::function<GameInput(double elapsedMs)>;

    explicit TrajectoryDriver(TrajectoryConfig config = {})
        : game(std::move(config), hooksRecording())
    {
    }
    TrajectoryDriver(const TrajectoryDriver&) = delete;
    TrajectoryDriver& operator=(const TrajectoryDriver&) = delete;

    static GameInput live(double x, double y) { return {x, y, true, true, 0.0}; }

    void setInput(const GameInput& input)
    {
        GameInput stamped = input;
        stamped.timestamp = now;
        game.setInput(stamped, now);
        // As the training page does: the replay holds the input of play only.
        if (input.connected && game.state() == SessionState::Playing) {
            recorder.recordInput(stamped, elapsed());
        }
    }

    /// Starts with `input` (centred by default) and runs frames until the countdown has turned into play.
    void startPlaying(const GameInput& input = live(0.0, 0.0))
    {
        setInput(input);
        game.start(now);
        while (game.state() == SessionState::Countdown) {
            step(kFrameMs);
        }
    }

    void step(double ms)
    {
        now += ms;
        game.update(now);
    }

    /// Frames for `ms` with the input `steer` gives before each one.
    void run(double ms, const Steering& steer)
    {
        for (double done = 0.0; done < ms && game.state() == SessionState::Playing; done += kFrameMs) {
            setInput(steer(game.getTrainingElapsedMs(now + kFrameMs)));
            step(kFrameMs);
        }
    }

    /// Plays until completion with the input `steer` gives.
    void playToEnd(const Steering& steer)
    {
        while (game.state() == SessionState::Playing) {
            run(kFrameMs, steer);
        }
    }

    /// The guide's position at a playing time, offset by (dx, dy).
    Steering followGuide(double dx = 0.0, double dy = 0.0) const
    {
        return [this, dx, dy](double elapsedMs) {
            const ReplaySample guide = referencePoint(game.config(), elapsedMs);
            return live(guide.x + dx, guide.y + dy);
        };
    }

    double elapsed() const { return game.getTrainingElapsedMs(now); }

    GameHookLog log;
    ReplayRecorder recorder;
    TrajectoryFollowGame game;
    double now = kStartAt;

private:
    GameHooks hooksRecording()
    {
        GameHooks hooks = log.hooks();
        hooks.onReplayEvent = [this](const ReplayEvent& event) {
            log.events.push_back(event);
            recorder.recordEvent(event);
        };
        return hooks;
    }
};

} // namespace corvanta::testing
