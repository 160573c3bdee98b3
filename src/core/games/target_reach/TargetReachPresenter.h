#pragma once

#include "training/GameResult.h"
#include "training/ResultPresentation.h"

#include <nlohmann/json.hpp>

namespace corvanta {

/// Display form of a target reach result. Throws TrainingError when `gameConfig` is not a record.
/// Malformed result fields show as "--" (times) or 0 (counts, rate) rather than failing.
ResultPresentation presentTargetReachResult(
    const GameResult& result, const nlohmann::ordered_json& gameConfig);

} // namespace corvanta
