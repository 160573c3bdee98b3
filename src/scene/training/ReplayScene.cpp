#include "scene/training/ReplayScene.h"

#include "games/kart_racing/KartRacingDefinition.h"
#include "games/kart_racing/KartReplayPlayer.h"
#include "games/river_drift/RiverDriftDefinition.h"
#include "games/river_drift/RiverReplayPlayer.h"
#include "games/target_reach/TargetReachDefinition.h"
#include "games/target_reach/TargetReachReplayPlayer.h"
#include "scene/kart_racing/KartReplayScene.h"
#include "scene/river_drift/RiverReplayScene.h"
#include "scene/target_reach/TargetReachReplayScene.h"

namespace corvanta {

std::unique_ptr<ReplayScene> makeReplayScene(
    std::string_view gameId, SceneContainer& stage, const ReplayPlayer& player)
{
    if (gameId == TargetReachDefinition::kId) {
        if (const auto* targetReach = dynamic_cast<const TargetReachReplayPlayer*>(&player))
            return std::make_unique<TargetReachReplayScene>(stage, *targetReach);
    }
    if (gameId == KartRacingDefinition::kId) {
        if (const auto* kart = dynamic_cast<const KartReplayPlayer*>(&player))
            return std::make_unique<KartReplayScene>(stage, *kart);
    }
    if (gameId == RiverDriftDefinition::kId) {
        if (const auto* river = dynamic_cast<const RiverReplayPlayer*>(&player))
            return std::make_unique<RiverReplayScene>(stage, *river);
    }
    return nullptr;
}

} // namespace corvanta
