#pragma once

#include "games/river_drift/RiverPhysics.h"
#include "games/river_drift/RiverWorld.h"
#include "motion/GameInput.h"
#include "training/SessionState.h"

#include <span>

namespace corvanta {

/// Everything the river scene draws in one frame, from the live game or from the replay. The spans refer
/// to their owner's pools (inactive slots included) and are valid until it next changes.
struct RiverSceneState {
    std::span<const RiverSegment> segments;
    std::span<const RiverCoin> coins;
    std::span<const RiverObstacle> obstacles;
    BoatState boat;
    GameInput gameInput;
    /// The animation clock: playing time.
    double elapsedMs = 0.0;
    double countdownRemainingMs = 0.0;
    SessionState state = SessionState::Idle;
    /// A replay frame: the boat leans with its velocity, shakes while `hit` and stays opaque, and there
    /// is no countdown.
    bool replay = false;
    bool hit = false;
};

} // namespace corvanta
