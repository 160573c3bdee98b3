/*
 * Maps a game id and replay player to the replay scene that draws that game's replays.
 */
#include "scene/training/ReplayScene.h"

#include "games/kart_racing/KartRacingDefinition.h"
#include "games/kart_racing/KartReplayPlayer.h"
#include "games/river_drift/RiverDriftDefinition.h"
#include "games/river_drift/RiverReplayPlayer.h"
#include "games/target_reach/TargetReachDefinition.h"
#include "games/target_reach/TargetReachReplayPlayer.h"
#include "games/trajectory_follow/TrajectoryFollowDefinition.h"
#include "games/trajectory_follow/TrajectoryReplayPlayer.h"
#include "scene/kart_racing/KartReplayScene.h"
#include "scene/river_drift/RiverReplayScene.h"
#include "scene/target_reach/TargetReachReplayScene.h"
#include "scene/trajectory_follow/TrajectoryReplayScene.h"

namespace corvanta {

// The game id selects the branch and a dynamic_cast checks the player's concrete type. A matching
// id with a player of another type falls through to null, as an unknown id does.
// ReplayView::create relies on this null to decline games with no replay drawing.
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
    if (gameId == TrajectoryFollowDefinition::kId) {
        if (const auto* trajectory = dynamic_cast<const TrajectoryReplayPlayer*>(&player))
            return std::make_unique<TrajectoryReplayScene>(stage, *trajectory);
    }
    return nullptr;
}

} // namespace corvanta
