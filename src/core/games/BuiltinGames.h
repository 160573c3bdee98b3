#pragma once

#include "training/GameRegistry.h"

#include <memory>
#include <vector>

namespace corvanta {

/// The application's games in registry order; new games are appended here.
std::vector<std::shared_ptr<const GameDefinition>> builtinGameDefinitions();

/// A registry of builtinGameDefinitions().
GameRegistry makeBuiltinGameRegistry();

} // namespace corvanta
