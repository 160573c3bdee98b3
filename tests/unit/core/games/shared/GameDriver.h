#pragma once

#include "training/GameSession.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace corvanta::testing {

/// Drives a game session in virtual time with frames at a fixed interval and logs its hooks. `Read` names
/// the game's state logged with every event (the kart, the boat).
template <typename Game, typename Config, typename State, const State& (Game::*Read)() const>
class GameDriver {
public:
    static constexpr double kStartAt = 1000.0;
    static constexpr double kFrameMs = 1000.0 / 60.0;

    explicit GameDriver(std::uint32_t seed = 7U, Config config = {})
        : game(std::move(config), hooks(), [seed] { return seed; })
    {
    }
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    void setInput(double x, double y, bool connected = true)
    {
        game.setInput({x, y, connected, true, now}, now);
    }

    /// Starts and runs frames through the countdown into play.
    void startPlaying()
    {
        setInput(0.0, 0.0);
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

    /// Frames for `ms`; `input` (if set) chooses the input before each frame.
    template <typename Input> void run(double ms, Input&& input)
    {
        const double until = now + ms;
        while (now < until) {
            input();
            step(kFrameMs);
        }
    }
    void run(double ms)
    {
        run(ms, [] {});
    }

    /// Follows the game's guidance exactly (no lag) until the result arrives or `limitMs` passes.
    void autoplay(double limitMs)
    {
        const double until = now + limitMs;
        while (results.empty() && now < until) {
            const OptionalWristGuidance wish = game.guidance(now);
            setInput(wish ? wish->x : 0.0, wish ? wish->y : 0.0);
            step(kFrameMs);
        }
    }

    std::vector<const ReplayEvent*> eventsOf(const std::string& type) const
    {
        std::vector<const ReplayEvent*> found;
        for (const ReplayEvent& event : events) {
            if (event.type == type) {
                found.push_back(&event);
            }
        }
        return found;
    }

    std::vector<SessionState> states;
    std::vector<ReplayEvent> events;
    /// The game's state as it was when each event was emitted.
    std::vector<State> eventStates;
    std::vector<GameResult> results;
    std::vector<GameHud> huds;
    double now = kStartAt;
    Game game;

private:
    GameHooks hooks()
    {
        GameHooks hooks;
        hooks.onSessionStateChanged = [this](SessionState state) { states.push_back(state); };
        hooks.onHudChanged = [this](const GameHud& hud) { huds.push_back(hud); };
        hooks.onReplayEvent = [this](const ReplayEvent& event) {
            events.push_back(event);
            eventStates.push_back((game.*Read)());
        };
        hooks.onCompleted = [this](const GameResult& result) { results.push_back(result); };
        return hooks;
    }
};

} // namespace corvanta::testing
