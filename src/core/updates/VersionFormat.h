#pragma once

#include "updates/ReleaseInfo.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta {

/// Trimmed, without leading "v"/"V"; the product version shows as the display version, and
/// "major.minor.0" as "major.minor". Anything else stays as it is.
[[nodiscard]] std::string formatDisplayVersion(std::string_view version = kProductVersion);
/// "V" followed by formatDisplayVersion().
[[nodiscard]] std::string formatVersionLabel(std::string_view version = kProductVersion);

/// A release version: three dot-separated groups of digits, each "0" or without a leading zero, each
/// at most the largest integer a double holds exactly.
struct ReleaseVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;

    auto operator<=>(const ReleaseVersion&) const = default;
};

[[nodiscard]] std::optional<ReleaseVersion> parseReleaseVersion(std::string_view text);
/// Two or three dot-separated groups of digits.
[[nodiscard]] bool isDisplayVersion(std::string_view text);
/// Orders two release versions; nothing when either breaks the release version rule.
[[nodiscard]] std::optional<std::strong_ordering> compareReleaseVersions(
    std::string_view a, std::string_view b);

} // namespace corvanta
