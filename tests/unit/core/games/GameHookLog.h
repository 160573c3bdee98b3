/*
 * Collects what a game reports through GameHooks into four lists, one per hook. Tests can then
 * check session states, HUD updates, replay events and results in the order the game raised them.
 */
#pragma once

#include "training/GameHooks.h"

#include <string>
#include <vector>

namespace corvanta::testing {

/// Everything a game reported through its common hooks, in order.
struct GameHookLog {
    std::vector<SessionState> states;
    std::vector<ReplayEvent> events;
    std::vector<GameResult> results;
    std::vector<GameHud> huds;

    // The lambdas capture this. The log must therefore outlive every game holding the returned
    // hooks, and must stay at the same address while they are in use.
    GameHooks hooks()
    {
        GameHooks hooks;
        hooks.onSessionStateChanged = [this](SessionState state) { states.push_back(state); };
        hooks.onHudChanged = [this](const GameHud& hud) { huds.push_back(hud); };
        hooks.onReplayEvent = [this](const ReplayEvent& event) { events.push_back(event); };
        hooks.onCompleted = [this](const GameResult& result) { results.push_back(result); };
        return hooks;
    }

    // Only the type strings of the recorded replay events, in arrival order, for compact sequence
    // checks.
    std::vector<std::string> eventTypes() const
    {
        std::vector<std::string> types;
        for (const ReplayEvent& event : events) {
            types.push_back(event.type);
        }
        return types;
    }
};

} // namespace corvanta::testing
