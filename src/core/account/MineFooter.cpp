/*
 * Builds the footer line from the product name and display version, and appends an internal-build
 * note only when the channel is exactly "staging".
 */
#include "account/MineFooter.h"

namespace corvanta {

std::string mineFooterText(std::string_view displayVersion, std::string_view channel)
{
    auto text = "科梵达 Corvanta · " + std::string(displayVersion);
    if (channel == "staging")
        text += " · 内部验证版";
    return text;
}

} // namespace corvanta
