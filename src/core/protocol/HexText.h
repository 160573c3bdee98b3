#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace corvanta {

/// "55 61 00 08": upper-case two-digit groups separated by single spaces; empty input gives "".
std::string toHexText(std::span<const std::uint8_t> bytes);

} // namespace corvanta
