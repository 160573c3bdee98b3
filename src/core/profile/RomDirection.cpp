/*
 * Maps each range-of-motion direction to its text name, its icon, label and two instruction lines,
 * its unit axis and its field of a DirectionalRange, and reduces one motion sample to the tilt
 * towards a direction. Most mappings are a switch over the four enumerators. The presentation
 * indexes a table in enum order. The reverse lookup walks kRomDirectionOrder through toString, so
 * names and parsing cannot drift apart.
 */
#include "profile/RomDirection.h"

#include <algorithm>

namespace corvanta {

std::string_view toString(RomDirection direction)
{
    switch (direction) {
    case RomDirection::Forward:
        return "forward";
    case RomDirection::Backward:
        return "backward";
    case RomDirection::Left:
        return "left";
    case RomDirection::Right:
        return "right";
    }
    // Reached only for a value outside the four enumerators; it falls back to the first name.
    return "forward";
}

std::optional<RomDirection> romDirectionFromString(std::string_view text)
{
    // Names are compared exactly, so "Forward" or " forward" yields no direction.
    for (const auto direction : kRomDirectionOrder) {
        if (toString(direction) == text)
            return direction;
    }
    return std::nullopt;
}

const RomDirectionPresentation& presentationOf(RomDirection direction)
{
    // Entries follow the enum order Forward, Backward, Left, Right, because the lookup below
    // indexes by the enumerator's value; reordering either side breaks the pairing, and at()
    // throws std::out_of_range outside 0..3.
    static const std::array<RomDirectionPresentation, 4> kPresentations {{
        {"↑", "向前",
            {"请从自然中心位置开始，缓慢向前移动至舒适的最大活动位置。",
                "达到舒适位置后保持，不要突然发力，也不要勉强超过自己的活动范围。"}},
        {"↓", "向后",
            {"请从自然中心位置开始，缓慢向后移动至舒适的最大活动位置。",
                "达到舒适位置后保持，如感到不适请立即停止。"}},
        {"←", "向左",
            {"请从自然中心位置开始，缓慢向左移动至舒适的最大活动位置。",
                "动作保持平稳，避免同时向前或向后偏移。"}},
        {"→", "向右",
            {"请从自然中心位置开始，缓慢向右移动至舒适的最大活动位置。",
                "动作保持平稳，避免同时向前或向后偏移。"}},
    }};
    return kPresentations.at(static_cast<std::size_t>(direction));
}

double relativeTilt(RomDirection direction, const RelativeMotion& motion)
{
    // Positive vertical counts as forward and positive horizontal as right; each direction keeps
    // only its own sign, e.g. verticalDeg −12 gives 12 for Backward and 0 for Forward.
    switch (direction) {
    case RomDirection::Forward:
        return std::max(0.0, motion.verticalDeg);
    case RomDirection::Backward:
        return std::max(0.0, -motion.verticalDeg);
    case RomDirection::Left:
        return std::max(0.0, -motion.horizontalDeg);
    case RomDirection::Right:
        return std::max(0.0, motion.horizontalDeg);
    }
    return 0.0;
}

RomAxis axisOf(RomDirection direction)
{
    switch (direction) {
    case RomDirection::Forward:
        return {0.0, 1.0};
    case RomDirection::Backward:
        return {0.0, -1.0};
    case RomDirection::Left:
        return {-1.0, 0.0};
    case RomDirection::Right:
        return {1.0, 0.0};
    }
    return {};
}

// Right and any value outside the enum share the final return, so every path yields a reference to
// a field.
double& maxOf(DirectionalRange& range, RomDirection direction)
{
    switch (direction) {
    case RomDirection::Forward:
        return range.forwardMax;
    case RomDirection::Backward:
        return range.backwardMax;
    case RomDirection::Left:
        return range.leftMax;
    case RomDirection::Right:
        break;
    }
    return range.rightMax;
}

double maxOf(const DirectionalRange& range, RomDirection direction)
{
    // Copies the range so the non-const overload can be reused; the value is read from the copy
    // and returned by value.
    auto copy = range;
    return maxOf(copy, direction);
}

} // namespace corvanta
