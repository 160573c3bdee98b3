#pragma once

#include <array>
#include <string>
#include <string_view>

namespace corvanta {

/// How the application looks for updates; chosen by the user and kept across runs.
enum class UpdatePolicy {
    /// Check at start-up; download and install without asking.
    Silent,
    /// Check at start-up; show the dialog when an update exists.
    Prompt,
    /// No check at start-up.
    Manual,
};

inline constexpr UpdatePolicy kDefaultUpdatePolicy = UpdatePolicy::Prompt;
/// In the order the settings offer them.
inline constexpr std::array<UpdatePolicy, 3> kUpdatePolicies {
    UpdatePolicy::Silent, UpdatePolicy::Prompt, UpdatePolicy::Manual};

/// "silent", "prompt" or "manual".
[[nodiscard]] std::string_view updatePolicyValue(UpdatePolicy policy);
[[nodiscard]] std::string_view updatePolicyLabel(UpdatePolicy policy);
/// Any text other than the three values (older or foreign settings) reads as the default, "prompt".
[[nodiscard]] UpdatePolicy parseUpdatePolicy(std::string_view value);

} // namespace corvanta
