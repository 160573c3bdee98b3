#pragma once

#include "../shared/GameDriver.h"
#include "games/river_drift/RiverDriftGame.h"

namespace corvanta::testing {

using RiverDriver = GameDriver<RiverDriftGame, RiverConfig, BoatState, &RiverDriftGame::boat>;

} // namespace corvanta::testing
