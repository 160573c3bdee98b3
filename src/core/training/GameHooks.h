#pragma once

#include "replay/ReplayRecord.h"
#include "training/GameHud.h"
#include "training/GameResult.h"
#include "training/SessionState.h"

#include <functional>

namespace corvanta {

/// The only way a game reports back. Every member is optional; games check before calling.
struct GameHooks {
    /// Called only when the state differs from the last one reported.
    std::function<void(SessionState)> onSessionStateChanged;
    std::function<void(const GameHud&)> onHudChanged;
    /// Events carry fractional playing time; the recorder rounds it.
    std::function<void(const ReplayEvent&)> onReplayEvent;
    /// At most once per session, never after an abort.
    std::function<void(const GameResult&)> onCompleted;
};

} // namespace corvanta
