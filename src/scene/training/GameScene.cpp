/*
 * Maps a game id to the live scene that draws that game and to the background colour of its
 * scenes.
 */
#include "scene/training/GameScene.h"

#include "games/kart_racing/KartRacingDefinition.h"
#include "games/kart_racing/KartRacingGame.h"
#include "games/river_drift/RiverDriftDefinition.h"
#include "games/river_drift/RiverDriftGame.h"
#include "games/target_reach/TargetReachDefinition.h"
#include "games/target_reach/TargetReachGame.h"
#include "games/trajectory_follow/TrajectoryFollowDefinition.h"
#include "games/trajectory_follow/TrajectoryFollowGame.h"
#include "scene/kart_racing/KartGameScene.h"
#include "scene/river_drift/RiverGameScene.h"
#include "scene/target_reach/TargetReachScene.h"
#include "scene/trajectory_follow/TrajectoryScene.h"

namespace corvanta {

// The id picks the branch and the downcast confirms the session's type. If the id matches but the
// session is another type, the check falls through and null is returned, as it is for an unknown
// id.
std::unique_ptr<GameScene> makeGameScene(
    std::string_view gameId, SceneContainer& stage, const GameSession& session)
{
    if (gameId == TargetReachDefinition::kId) {
        if (const auto* game = dynamic_cast<const TargetReachGame*>(&session))
            return std::make_unique<TargetReachScene>(stage, *game);
    }
    if (gameId == KartRacingDefinition::kId) {
        if (const auto* game = dynamic_cast<const KartRacingGame*>(&session))
            return std::make_unique<KartGameScene>(stage, *game);
    }
    if (gameId == RiverDriftDefinition::kId) {
        if (const auto* game = dynamic_cast<const RiverDriftGame*>(&session))
            return std::make_unique<RiverGameScene>(stage, *game);
    }
    if (gameId == TrajectoryFollowDefinition::kId) {
        if (const auto* game = dynamic_cast<const TrajectoryFollowGame*>(&session))
            return std::make_unique<TrajectoryScene>(stage, *game);
    }
    return nullptr;
}

// Compares literal ids, not the definitions' kId constants. The target reach and trajectory follow
// games share one dark colour.
QColor sceneBackground(std::string_view gameId)
{
    if (gameId == "target-reach" || gameId == "trajectory-follow")
        return QColor(0x08, 0x11, 0x1f);
    if (gameId == "kart-racing")
        return QColor(0x72, 0xc7, 0xf2);
    if (gameId == "river-drift")
        return QColor(0x87, 0xcf, 0xe0);
    return QColor(Qt::black);
}

} // namespace corvanta
