#pragma once

#include "motion/MotionConfig.h"

#include <nlohmann/json.hpp>

namespace corvanta {

/// Reads {"horizontalDeadZone", "verticalDeadZone", "range": {"leftMax", "rightMax", "forwardMax",
/// "backwardMax"}}. Every field is required and must be a finite, non-negative number: a missing or
/// misspelt key silently falling back to a default would make a diagnostic run lie.
/// Throws std::invalid_argument naming the offending field.
MotionConfig motionConfigFromJson(const nlohmann::json& json);

} // namespace corvanta
