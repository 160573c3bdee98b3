#pragma once

#include "training/GameResult.h"
#include "training/ResultPresentation.h"

#include <nlohmann/json.hpp>

namespace corvanta {

/// Display form of a river drift result with the configuration stored with it. Throws TrainingError
/// when the result or the configuration is not a record; malformed fields show as 0.
ResultPresentation presentRiverResult(const GameResult& result, const nlohmann::ordered_json& gameConfig);

} // namespace corvanta
