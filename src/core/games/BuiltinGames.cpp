#include "games/BuiltinGames.h"

#include "games/target_reach/TargetReachDefinition.h"

namespace corvanta {

std::vector<std::shared_ptr<const GameDefinition>> builtinGameDefinitions()
{
    return {std::make_shared<TargetReachDefinition>()};
}

GameRegistry makeBuiltinGameRegistry()
{
    return GameRegistry(builtinGameDefinitions());
}

} // namespace corvanta
