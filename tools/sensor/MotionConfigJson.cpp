/*
 * Converts a parsed JSON object into a MotionConfig. Two dead zones are required at the top level
 * and four maxima inside a "range" object. Each value goes through degreesField, which throws
 * std::invalid_argument naming the field's dotted path, and any other keys are ignored.
 */
#include "MotionConfigJson.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace corvanta {

namespace {

double degreesField(const nlohmann::json& object, const char* key, const std::string& path)
{
    const auto it = object.find(key);
    if (it == object.end()) {
        // path is the prefix for nested fields, so a missing leftMax is reported as
        // "range.leftMax".
        throw std::invalid_argument("missing field \"" + path + key + "\"");
    }
    // is_number accepts integers as well as floats. Zero passes and negative values are refused.
    if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0.0) {
        throw std::invalid_argument("field \"" + path + key + "\" must be a non-negative number of degrees");
    }
    return it->get<double>();
}

} // namespace

MotionConfig motionConfigFromJson(const nlohmann::json& json)
{
    if (!json.is_object()) {
        throw std::invalid_argument("the motion configuration must be a JSON object");
    }
    // "range" is checked before any field, so {"range": 5} reports range even when the dead zones
    // are missing too.
    const auto range = json.find("range");
    if (range == json.end() || !range->is_object()) {
        throw std::invalid_argument("field \"range\" must be an object");
    }
    MotionConfig config;
    config.horizontalDeadZone = degreesField(json, "horizontalDeadZone", "");
    config.verticalDeadZone = degreesField(json, "verticalDeadZone", "");
    config.range.leftMax = degreesField(*range, "leftMax", "range.");
    config.range.rightMax = degreesField(*range, "rightMax", "range.");
    config.range.forwardMax = degreesField(*range, "forwardMax", "range.");
    config.range.backwardMax = degreesField(*range, "backwardMax", "range.");
    return config;
}

} // namespace corvanta
