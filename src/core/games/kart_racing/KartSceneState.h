#pragma once

#include "games/kart_racing/KartPhysics.h"
#include "games/kart_racing/KartTrack.h"
#include "games/kart_racing/KartWorld.h"
#include "motion/GameInput.h"
#include "training/SessionState.h"

#include <span>

namespace corvanta {

/// Everything the kart scene draws in one frame, from the live game or from the replay. The spans and
/// the track refer to their owner's storage and are valid until it next changes.
struct KartSceneState {
    const KartTrack* track = nullptr;
    /// Whole pools, inactive slots included.
    std::span<const KartCoin> coins;
    std::span<const KartObstacle> obstacles;
    std::span<const KartItem> items;
    KartState kart;
    GameInput gameInput;
    /// The animation clock: playing time.
    double elapsedMs = 0.0;
    double countdownRemainingMs = 0.0;
    SessionState state = SessionState::Idle;
    /// Distance over track length, 0..1.
    double progress = 0.0;
    bool shieldActive = false;
    bool boostActive = false;
    /// The finish banner shows and the mascot celebrates.
    bool finishing = false;
};

} // namespace corvanta
