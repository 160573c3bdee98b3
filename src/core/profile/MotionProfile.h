#pragma once

#include "motion/MotionConfig.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta {

/// The user's motion profile: one per installation. Only a measurement changes the ranges; the dead
/// zones and the training ratio keep their defaults unless a stored profile carries others.
struct MotionProfile {
    static constexpr int kSchemaVersion = 1;

    int schemaVersion = kSchemaVersion;
    std::string id = "default";
    std::string name = "默认运动配置";
    double horizontalDeadZone = 0.5; ///< degrees
    double verticalDeadZone = 0.5; ///< degrees
    /// The last accepted measurement; empty until the user has measured.
    std::optional<DirectionalRange> measuredRange;
    /// Full deflection of the game input at these angles.
    DirectionalRange activeRange;
    /// Share of the measured range that becomes the active range.
    double trainingRatio = 0.8;
    std::int64_t createdAt = 0; ///< wall-clock ms
    std::int64_t updatedAt = 0; ///< wall-clock ms

    friend bool operator==(const MotionProfile&, const MotionProfile&) = default;
};

[[nodiscard]] MotionProfile defaultMotionProfile(std::int64_t nowMs);

/// True for an object with schemaVersion 1, text `id` and `name`, numeric dead zones and training ratio
/// and an `activeRange` of four numbers. Beyond the bare shape, every number must be finite, angles
/// and dead zones non-negative, and `measuredRange`, when present and not null, a range of the same
/// kind: a mapper fed a negative or infinite range would steer nonsense.
[[nodiscard]] bool isMotionProfile(const nlohmann::ordered_json& value);

[[nodiscard]] MotionConfig toMotionConfig(const MotionProfile& profile);
/// Each maximum times the ratio clamped to 0.1..1.
[[nodiscard]] DirectionalRange scaleRange(const DirectionalRange& range, double ratio);
/// The profile with `measured` as measured range, its scaled share as active range and `updatedAt` now.
/// The stored training ratio itself stays as it is.
[[nodiscard]] MotionProfile applyMeasurement(
    const DirectionalRange& measured, const MotionProfile& profile, std::int64_t nowMs);

[[nodiscard]] nlohmann::ordered_json toJson(const DirectionalRange& range);
/// The value as a range: an object of four finite, non-negative maxima; else empty.
[[nodiscard]] std::optional<DirectionalRange> rangeFromJson(const nlohmann::ordered_json& value);
[[nodiscard]] nlohmann::ordered_json toJson(const MotionProfile& profile);
/// The stored text as a profile, or empty when it is not JSON or fails isMotionProfile(). Missing or
/// non-numeric time fields read as 0.
[[nodiscard]] std::optional<MotionProfile> parseMotionProfile(std::string_view text);
/// What the application runs with for a stored text: the stored profile, or a fresh default.
[[nodiscard]] MotionProfile readMotionProfile(std::optional<std::string_view> text, std::int64_t nowMs);

} // namespace corvanta
