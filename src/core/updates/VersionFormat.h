#pragma once

#include "updates/ReleaseInfo.h"
#include "updates/ReleaseVersion.h"

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta {

/// Trimmed, without leading "v"/"V"; the product version shows as the display version, and
/// "major.minor.0" as "major.minor". Anything else stays as it is.
[[nodiscard]] std::string formatDisplayVersion(std::string_view version = kProductVersion);
/// "V" followed by formatDisplayVersion().
[[nodiscard]] std::string formatVersionLabel(std::string_view version = kProductVersion);

/// Two or three dot-separated groups of digits.
[[nodiscard]] bool isDisplayVersion(std::string_view text);
/// Orders two release versions; nothing when either breaks the release version rule.
[[nodiscard]] std::optional<std::strong_ordering> compareReleaseVersions(
    std::string_view a, std::string_view b);

} // namespace corvanta
