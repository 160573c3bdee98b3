#pragma once

#include <string>
#include <string_view>

namespace corvanta {

/// "科梵达 Corvanta · 0.1.3", followed by " · 内部验证版" on the "staging" channel.
std::string mineFooterText(std::string_view displayVersion, std::string_view channel);

} // namespace corvanta
