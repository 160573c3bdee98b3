#pragma once

#include "../shared/GameDriver.h"
#include "games/kart_racing/KartRacingGame.h"

namespace corvanta::testing {

using KartDriver = GameDriver<KartRacingGame, KartConfig, KartState, &KartRacingGame::kart>;

} // namespace corvanta::testing
