#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvanta {

/// `text` without leading and trailing white space, Unicode spaces included (the ideographic space of
/// Chinese input methods above all). Invalid UTF-8 is kept as it is.
std::string trimText(std::string_view text);

/// Number of characters (code points) of UTF-8 text; a byte that starts no valid sequence counts as one.
std::size_t characterCount(std::string_view text);

/// The caption form of a device address: up to 20 characters as it is, longer ones as the first eight
/// characters, "…" and the last eight.
std::string shortDeviceAddress(std::string_view address);

} // namespace corvanta
