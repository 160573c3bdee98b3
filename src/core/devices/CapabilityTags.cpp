/*
 * Maps capability tags to display labels by a linear search of a fixed table of the eight known
 * tags, leaves unknown tags as they are, and joins the labels for one-line display.
 */
#include "devices/CapabilityTags.h"

#include <array>
#include <utility>

namespace corvanta {

namespace {

// One label per tag constant. A new tag needs an entry here and a larger size in the array type,
// or it displays as its raw id.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kLabels {{
    {capability_tag::kPostureSensor, "姿态传感"},
    {capability_tag::kTorqueSensor, "力矩传感·主动阻力"},
    {capability_tag::kSixAxisImu, "六轴体感"},
    {capability_tag::kGripSensor, "握力传感"},
    {capability_tag::kHandleSteeringWheel, "方向盘手柄"},
    {capability_tag::kHandleSphere, "球形手柄"},
    {capability_tag::kHandleT, "T 型手柄"},
    {capability_tag::kHandleKey, "钥匙手柄"},
}};

} // namespace

std::string capabilityTagLabel(std::string_view tag)
{
    for (const auto& [known, label] : kLabels) {
        if (known == tag)
            return std::string(label);
    }
    // An unknown tag, such as one a newer catalogue uses, displays as its raw text.
    return std::string(tag);
}

std::vector<std::string> capabilityTagLabels(const std::vector<std::string>& tags)
{
    std::vector<std::string> labels;
    labels.reserve(tags.size());
    for (const auto& tag : tags)
        labels.push_back(capabilityTagLabel(tag));
    return labels;
}

std::string formatCapabilityTags(const std::vector<std::string>& tags)
{
    std::string text;
    // Empty input gives an empty string; the separator goes only between labels.
    for (const auto& label : capabilityTagLabels(tags)) {
        if (!text.empty())
            text += "、";
        text += label;
    }
    return text;
}

} // namespace corvanta
