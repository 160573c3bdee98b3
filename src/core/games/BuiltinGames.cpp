/*
 * Creates one shared instance of each of the four built-in game definitions in a fixed order. It
 * hands that list to a GameRegistry, so the vector's order is the order the registry receives.
 */
#include "games/BuiltinGames.h"

#include "games/kart_racing/KartRacingDefinition.h"
#include "games/river_drift/RiverDriftDefinition.h"
#include "games/target_reach/TargetReachDefinition.h"
#include "games/trajectory_follow/TrajectoryFollowDefinition.h"

namespace corvanta {

std::vector<std::shared_ptr<const GameDefinition>> builtinGameDefinitions()
{
    return {std::make_shared<TargetReachDefinition>(), std::make_shared<KartRacingDefinition>(),
        std::make_shared<RiverDriftDefinition>(), std::make_shared<TrajectoryFollowDefinition>()};
}

GameRegistry makeBuiltinGameRegistry()
{
    return GameRegistry(builtinGameDefinitions());
}

} // namespace corvanta
