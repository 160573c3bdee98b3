#pragma once

#include <string_view>

namespace corvanta {

/// What this build is: its version, the version it shows and the release channel it updates from.
inline constexpr const char* kProductVersion = "0.1.3";
inline constexpr const char* kDisplayVersion = "0.1.3";
inline constexpr const char* kReleaseChannel = "staging";
/// A build of the staging channel says so wherever its version is shown.
inline constexpr const char* kStagingBuildLabel = "内部验证版";

[[nodiscard]] constexpr bool isStagingBuild()
{
    return std::string_view(kReleaseChannel) == "staging";
}

} // namespace corvanta
