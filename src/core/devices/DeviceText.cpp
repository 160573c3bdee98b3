/*
 * UTF-8 helpers that work on text that may be malformed. decodeAt reads one code point at a time,
 * and characterStarts turns that into a table of character boundaries. trimText, characterCount
 * and shortDeviceAddress index text through that table, so none of them cuts inside a multi-byte
 * sequence. A byte that starts no valid sequence counts as one character with its own byte as
 * value.
 */
#include "devices/DeviceText.h"

#include <array>
#include <vector>

namespace corvanta {

namespace {

// length is the number of bytes consumed and is at least 1, so a caller stepping by it always
// moves forward.
struct Decoded {
    char32_t codePoint;
    std::size_t length;
};

// One code point at `position`; a malformed sequence decodes as its first byte alone.
Decoded decodeAt(std::string_view text, std::size_t position)
{
    const auto lead = static_cast<unsigned char>(text[position]);
    std::size_t length = 1;
    char32_t value = lead;
    // The lead byte sets the length and how many of its bits are kept: 0xF0–0xF7 keep three bits
    // of four bytes, 0xE0–0xEF four of three, and 0xC0–0xDF five of two. A lead of 0xF8 or above
    // falls into the three-byte branch and is rejected next.
    if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
        value = lead & 0x07U;
    } else if (lead >= 0xE0) {
        length = 3;
        value = lead & 0x0FU;
    } else if (lead >= 0xC0) {
        length = 2;
        value = lead & 0x1FU;
    }
    // ASCII, stray continuation bytes (0x80–0xBF), leads of 0xF8 and above, and sequences cut off
    // by the end all decode as one byte. A trailing "\xE4\xB8" gives {0xE4, 1}.
    if (length == 1 || lead >= 0xF8 || position + length > text.size())
        return {lead, 1};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[position + i]);
        if ((next & 0xC0U) != 0x80U)
            return {lead, 1};
        // For example, E3 80 80: 0x3, then 0x3<<6|0 = 0xC0, then 0xC0<<6|0 = 0x3000, with length
        // 3.
        value = (value << 6U) | (next & 0x3FU);
    }
    return {value, length};
}

// The White_Space characters of Unicode plus the byte order mark, as text fields trim them.
bool isSpace(char32_t c)
{
    constexpr std::array<char32_t, 10> kOthers {
        0x20, 0x85, 0xA0, 0x1680, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF};
    // Two contiguous ranges are tested first; the scattered remainder is then compared one by one.
    if ((c >= 0x09 && c <= 0x0D) || (c >= 0x2000 && c <= 0x200A))
        return true;
    for (const char32_t other : kOthers) {
        if (c == other)
            return true;
    }
    return false;
}

// Byte offsets where each character starts, with the text's size appended.
std::vector<std::size_t> characterStarts(std::string_view text)
{
    std::vector<std::size_t> starts;
    // Each step advances by at least one byte, so the loop ends on any input.
    for (std::size_t position = 0; position < text.size(); position += decodeAt(text, position).length)
        starts.push_back(position);
    // With the end offset appended, starts[i+1] - starts[i] is the byte length of character i.
    // Empty text gives {0}.
    starts.push_back(text.size());
    return starts;
}

} // namespace

std::string trimText(std::string_view text)
{
    const auto starts = characterStarts(text);
    std::size_t first = 0;
    // last indexes the end offset, so [first, last) is the run of characters still kept.
    std::size_t last = starts.size() - 1;
    while (first < last && isSpace(decodeAt(text, starts[first]).codePoint))
        ++first;
    while (last > first && isSpace(decodeAt(text, starts[last - 1]).codePoint))
        --last;
    return std::string(text.substr(starts[first], starts[last] - starts[first]));
}

std::size_t characterCount(std::string_view text)
{
    // The end offset is not a character, hence the minus one.
    return characterStarts(text).size() - 1;
}

std::string shortDeviceAddress(std::string_view address)
{
    constexpr std::size_t kLongest = 20;
    constexpr std::size_t kKept = 8;
    const auto starts = characterStarts(address);
    const std::size_t count = starts.size() - 1;
    // A 17-character MAC address stays whole. A 36-character UUID becomes its first 8 characters,
    // "…" and its last 8: starts[8] ends the eighth character, and starts[count-8] begins the
    // eighth from the end.
    if (count <= kLongest)
        return std::string(address);
    return std::string(address.substr(0, starts[kKept])) + "…"
        + std::string(address.substr(starts[count - kKept]));
}

} // namespace corvanta
