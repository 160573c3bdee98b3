#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace corvanta {

enum class TargetDirection { Left, Right, Forward, Backward };

/// In the order results and presentations list them.
inline constexpr std::array<TargetDirection, 4> kAllTargetDirections {
    TargetDirection::Left, TargetDirection::Right, TargetDirection::Forward, TargetDirection::Backward};

/// "left", "right", "forward", "backward".
std::string_view toString(TargetDirection direction);
std::optional<TargetDirection> targetDirectionFromString(std::string_view text);
/// "向左挥动", "向右挥动", "向前挥动", "向后挥动".
std::string_view promptText(TargetDirection direction);
/// "左", "右", "前", "后".
std::string_view shortLabel(TargetDirection direction);

struct TargetPosition {
    double x = 0.0;
    double y = 0.0;
};

/// (−d, 0), (d, 0), (0, d), (0, −d) for left, right, forward, backward.
TargetPosition targetPosition(TargetDirection direction, double distance);

} // namespace corvanta
