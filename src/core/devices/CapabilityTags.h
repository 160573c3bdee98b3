#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

/// The vocabulary in which games state what hardware they need. The first four are sensor capabilities,
/// the last four handle accessories.
namespace capability_tag {
inline constexpr std::string_view kPostureSensor = "posture-sensor";
inline constexpr std::string_view kTorqueSensor = "torque-sensor";
inline constexpr std::string_view kSixAxisImu = "six-axis-imu";
inline constexpr std::string_view kGripSensor = "grip-sensor";
inline constexpr std::string_view kHandleSteeringWheel = "handle-steering-wheel";
inline constexpr std::string_view kHandleSphere = "handle-sphere";
inline constexpr std::string_view kHandleT = "handle-t";
inline constexpr std::string_view kHandleKey = "handle-key";
} // namespace capability_tag

/// The display label of a tag; a tag without a label displays as itself.
std::string capabilityTagLabel(std::string_view tag);
std::vector<std::string> capabilityTagLabels(const std::vector<std::string>& tags);
/// The labels joined by "、".
std::string formatCapabilityTags(const std::vector<std::string>& tags);

} // namespace corvanta
