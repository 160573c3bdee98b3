/*
 * Validates, converts and serialises the stored motion profile. `readMotionProfile` calls
 * `parseMotionProfile`, which copies fields out only after `isMotionProfile` has accepted the
 * whole object. Any failure falls back to a default stamped with the caller's time. `toJson`
 * writes the same keys that validation expects, with an empty measured range written as null,
 * which is accepted again on reading. `applyMeasurement` derives the active range from a
 * measurement through `scaleRange`, and `toMotionConfig` passes the dead zones and active range to
 * the motion mapper.
 */
#include "profile/MotionProfile.h"

#include "json/BoundedJson.h"
#include "training/JsonNumber.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

namespace {

// `is_number` covers both integers and floats but not booleans. A stored integer is judged after
// conversion to double.
bool isFiniteNumber(const nlohmann::ordered_json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_number() && std::isfinite(found->get<double>());
}

bool isNonNegative(const nlohmann::ordered_json& object, const char* key)
{
    // `at` cannot throw here, because `isFiniteNumber` has already confirmed the key exists.
    return isFiniteNumber(object, key) && object.at(key).get<double>() >= 0.0;
}

// Keys beyond the four maxima are ignored.
bool isRange(const nlohmann::ordered_json& value)
{
    return value.is_object() && isNonNegative(value, "leftMax") && isNonNegative(value, "rightMax")
        && isNonNegative(value, "forwardMax") && isNonNegative(value, "backwardMax");
}

bool isText(const nlohmann::ordered_json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string();
}

// Precondition: `isRange(value)` holds. Otherwise `at` throws on the first missing key.
DirectionalRange rangeFrom(const nlohmann::ordered_json& value)
{
    return {value.at("leftMax").get<double>(), value.at("rightMax").get<double>(),
        value.at("forwardMax").get<double>(), value.at("backwardMax").get<double>()};
}

// An empty value, or one whose magnitude reaches 9e15, reads as 0. The bound lies far below the
// int64 limit and below 2^53, so the rounding and the cast stay exact. `llround` rounds halves
// away from zero, so 1.5 becomes 2.
std::int64_t timeField(const nlohmann::ordered_json& record, const char* name)
{
    const auto value = finiteField(record, name);
    // Far outside any plausible clock, a stored time would overflow the conversion.
    constexpr double kLimit = 9.0e15;
    return value && std::abs(*value) < kLimit ? static_cast<std::int64_t>(std::llround(*value)) : 0;
}

} // namespace

// Every field other than the two times keeps its member default.
MotionProfile defaultMotionProfile(std::int64_t nowMs)
{
    MotionProfile profile;
    profile.createdAt = nowMs;
    profile.updatedAt = nowMs;
    return profile;
}

bool isMotionProfile(const nlohmann::ordered_json& value)
{
    if (!value.is_object())
        return false;
    // The JSON comparison is numeric, so both 1 and 1.0 pass, while 2 or the text "1" is rejected.
    const auto version = value.find("schemaVersion");
    if (version == value.end() || !version->is_number() || *version != MotionProfile::kSchemaVersion)
        return false;
    const auto measured = value.find("measuredRange");
    // An absent or null measured range is allowed. Anything else must be a valid range, or the
    // whole profile is rejected.
    const bool measuredValid = measured == value.end() || measured->is_null() || isRange(*measured);
    const auto active = value.find("activeRange");
    // The training ratio only has to be finite, since `scaleRange` clamps it when it is used.
    // `createdAt` and `updatedAt` are not checked here; `timeField` tolerates bad values.
    return isText(value, "id") && isText(value, "name") && isNonNegative(value, "horizontalDeadZone")
        && isNonNegative(value, "verticalDeadZone") && isFiniteNumber(value, "trainingRatio")
        && active != value.end() && isRange(*active) && measuredValid;
}

// The values are positional: horizontal dead zone, vertical dead zone, then range, in
// `MotionConfig`'s field order.
MotionConfig toMotionConfig(const MotionProfile& profile)
{
    return {profile.horizontalDeadZone, profile.verticalDeadZone, profile.activeRange};
}

DirectionalRange scaleRange(const DirectionalRange& range, double ratio)
{
    // Example: a ratio of 0.8 turns a leftMax of 25 into 20. A ratio of 0 is raised to 0.1, and 3
    // is lowered to 1.
    const double r = std::clamp(ratio, 0.1, 1.0);
    return {range.leftMax * r, range.rightMax * r, range.forwardMax * r, range.backwardMax * r};
}

MotionProfile applyMeasurement(
    const DirectionalRange& measured, const MotionProfile& profile, std::int64_t nowMs)
{
    // This works on a copy, so `id`, `name`, the dead zones, the ratio and `createdAt` are carried
    // over unchanged.
    auto result = profile;
    result.measuredRange = measured;
    result.activeRange = scaleRange(measured, profile.trainingRatio);
    result.updatedAt = nowMs;
    return result;
}

nlohmann::ordered_json toJson(const DirectionalRange& range)
{
    return {{"leftMax", jsonNumber(range.leftMax)}, {"rightMax", jsonNumber(range.rightMax)},
        {"forwardMax", jsonNumber(range.forwardMax)}, {"backwardMax", jsonNumber(range.backwardMax)}};
}

std::optional<DirectionalRange> rangeFromJson(const nlohmann::ordered_json& value)
{
    if (!isRange(value))
        return std::nullopt;
    return rangeFrom(value);
}

nlohmann::ordered_json toJson(const MotionProfile& profile)
{
    return {{"schemaVersion", profile.schemaVersion}, {"id", profile.id}, {"name", profile.name},
        {"horizontalDeadZone", jsonNumber(profile.horizontalDeadZone)},
        {"verticalDeadZone", jsonNumber(profile.verticalDeadZone)},
        {"measuredRange", profile.measuredRange ? toJson(*profile.measuredRange) : nlohmann::ordered_json()},
        {"activeRange", toJson(profile.activeRange)}, {"trainingRatio", jsonNumber(profile.trainingRatio)},
        {"createdAt", profile.createdAt}, {"updatedAt", profile.updatedAt}};
}

std::optional<MotionProfile> parseMotionProfile(std::string_view text)
{
    // Unparsable text and any object that fails validation both give empty, so the `at` calls
    // below cannot throw.
    const auto value = parseBoundedJson<nlohmann::ordered_json>(text);
    if (value.is_discarded() || !isMotionProfile(value))
        return std::nullopt;
    // `schemaVersion` is not read back; it keeps the default, which equals the only version that
    // validation accepts.
    MotionProfile profile;
    profile.id = value.at("id").get<std::string>();
    profile.name = value.at("name").get<std::string>();
    profile.horizontalDeadZone = value.at("horizontalDeadZone").get<double>();
    profile.verticalDeadZone = value.at("verticalDeadZone").get<double>();
    // A null measured range leaves `measuredRange` empty, the same as an absent one.
    if (const auto* measured = findField(value, "measuredRange"); measured != nullptr && !measured->is_null())
        profile.measuredRange = rangeFrom(*measured);
    profile.activeRange = rangeFrom(value.at("activeRange"));
    profile.trainingRatio = value.at("trainingRatio").get<double>();
    // The times were not validated, so a missing or unusable value becomes 0 instead of failing
    // the profile.
    profile.createdAt = timeField(value, "createdAt");
    profile.updatedAt = timeField(value, "updatedAt");
    return profile;
}

// No text, or text that does not parse, gives a default whose `createdAt` and `updatedAt` are both
// `nowMs`. A stored profile keeps its own times.
MotionProfile readMotionProfile(std::optional<std::string_view> text, std::int64_t nowMs)
{
    if (text) {
        if (auto stored = parseMotionProfile(*text))
            return *std::move(stored);
    }
    return defaultMotionProfile(nowMs);
}

} // namespace corvanta
