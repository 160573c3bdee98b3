#pragma once

#include <string>
#include <string_view>

namespace corvanta {

/// The release this build belongs to. The display version is the product version shown to users.
inline constexpr std::string_view kMineDisplayVersion = "0.1.3";
inline constexpr std::string_view kMineReleaseChannel = "staging";

/// "科梵达 Corvanta · 0.1.3", followed by " · 内部验证版" on the "staging" channel.
std::string mineFooterText(std::string_view displayVersion, std::string_view channel);

} // namespace corvanta
