#pragma once

#include "training/GameResult.h"
#include "training/ResultPresentation.h"

#include <nlohmann/json.hpp>

namespace corvanta {

/// Display form of a trajectory follow result. Throws TrainingError when the result or `gameConfig` is
/// not a record; malformed fields show as "--" (errors, configuration) or 0 (ratio, time, count).
ResultPresentation presentTrajectoryResult(
    const GameResult& result, const nlohmann::ordered_json& gameConfig);

} // namespace corvanta
