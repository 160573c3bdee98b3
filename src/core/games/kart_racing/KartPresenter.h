#pragma once

#include "training/GameResult.h"
#include "training/ResultPresentation.h"

#include <nlohmann/json.hpp>

#include <string>

namespace corvanta {

/// Whole seconds of a duration (rounded, at least 0) as "<m>分<ss>秒".
std::string formatMinutesSeconds(double ms);

/// Display form of a kart racing result with the configuration stored with it. Throws TrainingError
/// when the result or the configuration is not a record; malformed fields show as 0.
ResultPresentation presentKartResult(const GameResult& result, const nlohmann::ordered_json& gameConfig);

} // namespace corvanta
