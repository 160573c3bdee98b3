#pragma once

#include "motion/MotionConfig.h"
#include "motion/MotionMapper.h"

#include <array>
#include <optional>
#include <string_view>

namespace corvanta {

/// A direction of the range-of-motion measurement.
enum class RomDirection { Forward, Backward, Left, Right };

/// The order in which the measurement goes through the directions.
inline constexpr std::array<RomDirection, 4> kRomDirectionOrder {
    RomDirection::Forward, RomDirection::Backward, RomDirection::Left, RomDirection::Right};

/// How a direction is shown in the guide step.
struct RomDirectionPresentation {
    std::string_view icon;
    std::string_view label;
    std::array<std::string_view, 2> instructions;
};

/// "forward", "backward", "left", "right".
[[nodiscard]] std::string_view toString(RomDirection direction);
[[nodiscard]] std::optional<RomDirection> romDirectionFromString(std::string_view text);
[[nodiscard]] const RomDirectionPresentation& presentationOf(RomDirection direction);

/// The tilt of one sample towards `direction`, in degrees; a tilt the other way counts as 0.
[[nodiscard]] double relativeTilt(RomDirection direction, const RelativeMotion& motion);

/// The unit vector of the direction in game-input axes (x right, y forward).
struct RomAxis {
    double x = 0.0;
    double y = 0.0;
};
[[nodiscard]] RomAxis axisOf(RomDirection direction);

/// The field of `range` that belongs to the direction.
[[nodiscard]] double& maxOf(DirectionalRange& range, RomDirection direction);
[[nodiscard]] double maxOf(const DirectionalRange& range, RomDirection direction);

} // namespace corvanta
