/*
 * Escapes a byte string into a quoted, printable ASCII form for error messages.
 */
#include "TerminalText.h"

namespace corvanta {

std::string quotedForTerminal(std::string_view text, std::size_t maxBytes)
{
    static constexpr std::string_view kHexDigits = "0123456789abcdef";
    // maxBytes limits input bytes, not output; escaping can turn each shown byte into up to four
    // characters.
    const std::string_view shown = text.substr(0, maxBytes);
    std::string quoted = "\"";
    for (const char byte : shown) {
        const auto value = static_cast<unsigned char>(byte);
        if (byte == '"' || byte == '\\') {
            quoted += '\\';
            quoted += byte;
        } else if (value >= 0x20 && value < 0x7f) {
            quoted += byte;
        } else {
            quoted += "\\x";
            // Example: byte 0x1b has high nibble 1 and low nibble 11, giving \x1b.
            quoted += kHexDigits[value >> 4U];
            quoted += kHexDigits[value & 0x0fU];
        }
    }
    // Example: 40 bytes with the default limit show the first 32, then ..." (40 bytes).
    if (shown.size() < text.size())
        return quoted + "...\" (" + std::to_string(text.size()) + " bytes)";
    return quoted + '"';
}

} // namespace corvanta
