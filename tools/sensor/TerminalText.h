#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvanta {

/// `text` in double quotes for an error message on a terminal: printable ASCII as it is, `"` and `\`
/// escaped, every other byte as \xNN, so input bytes can never drive the terminal. Longer text is cut
/// after `maxBytes` bytes, marked with "..." and its full length in bytes.
std::string quotedForTerminal(std::string_view text, std::size_t maxBytes = 32);

} // namespace corvanta
