/*
 * One table pairs each TargetDirection with its stored name, its prompt and its short label, and
 * every lookup scans that table linearly. targetPosition places a direction's target on the
 * matching axis at the given distance from the origin.
 */
#include "games/target_reach/TargetDirection.h"

namespace corvanta {

namespace {

struct DirectionTexts {
    TargetDirection direction;
    std::string_view name;
    std::string_view prompt;
    std::string_view label;
};

// toString writes these names into replay payloads and results, and targetDirectionFromString
// reads them back, so both depend on the same text.
constexpr std::array<DirectionTexts, 4> kTexts {{
    {TargetDirection::Left, "left", "向左挥动", "左"},
    {TargetDirection::Right, "right", "向右挥动", "右"},
    {TargetDirection::Forward, "forward", "向前挥动", "前"},
    {TargetDirection::Backward, "backward", "向后挥动", "后"},
}};

const DirectionTexts& textsOf(TargetDirection direction)
{
    for (const DirectionTexts& texts : kTexts) {
        if (texts.direction == direction) {
            return texts;
        }
    }
    // Reached only for a value outside the four enumerators, which then gets Left's texts.
    return kTexts.front();
}

} // namespace

std::string_view toString(TargetDirection direction)
{
    return textsOf(direction).name;
}

std::optional<TargetDirection> targetDirectionFromString(std::string_view text)
{
    for (const DirectionTexts& texts : kTexts) {
        if (texts.name == text) {
            return texts.direction;
        }
    }
    // Matching is exact and case-sensitive, so "Left" or " left" gives nullopt.
    return std::nullopt;
}

std::string_view promptText(TargetDirection direction)
{
    return textsOf(direction).prompt;
}

std::string_view shortLabel(TargetDirection direction)
{
    return textsOf(direction).label;
}

TargetPosition targetPosition(TargetDirection direction, double distance)
{
    switch (direction) {
    case TargetDirection::Left:
        return {-distance, 0.0};
    case TargetDirection::Right:
        return {distance, 0.0};
    case TargetDirection::Forward:
        return {0.0, distance};
    case TargetDirection::Backward:
        return {0.0, -distance};
    }
    // Reached only for a value outside the enumerators, and gives the origin (0, 0).
    return {};
}

} // namespace corvanta
