/*
 * Splits the text at commas, trims spaces and parses each field with from_chars, rejecting
 * anything but exactly four non-negative finite numbers.
 */
#include "virtual/DemoRange.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace corvanta {

std::optional<DirectionalRange> parseDemoRange(std::string_view text)
{
    std::array<double, 4> values {};
    std::size_t count = 0;
    while (true) {
        const auto comma = text.find(',');
        auto field = text.substr(0, comma);
        // Only spaces are trimmed; a tab or any other leftover character makes from_chars fail or
        // stop short of the field's end.
        while (!field.empty() && field.front() == ' ')
            field.remove_prefix(1);
        while (!field.empty() && field.back() == ' ')
            field.remove_suffix(1);
        // A fifth field fails because the array is already full, and "1,2,3,4," fails on its empty
        // last field.
        if (count == values.size() || field.empty())
            return std::nullopt;
        double value = 0.0;
        const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (error != std::errc {} || end != field.data() + field.size() || !std::isfinite(value)
            || value < 0.0)
            return std::nullopt;
        values.at(count++) = value;
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    if (count != values.size())
        return std::nullopt;
    const auto [forward, backward, left, right] = values;
    // The text order is forward, backward, left, right, so "10,20,30,40" becomes left 30, right
    // 40, forward 10, backward 20.
    return DirectionalRange {left, right, forward, backward};
}

} // namespace corvanta
