/*
 * Renders bytes as space-separated upper-case hex pairs.
 */
#include "protocol/HexText.h"

namespace corvanta {

std::string toHexText(std::span<const std::uint8_t> bytes)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    if (bytes.empty()) {
        return text;
    }
    // Two digits per byte plus one space between bytes means n bytes take 3n - 1 characters, which
    // is why the empty case returns first.
    text.reserve(bytes.size() * 3 - 1);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            text.push_back(' ');
        }
        text.push_back(kDigits[bytes[i] >> 4]);
        text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return text;
}

} // namespace corvanta
