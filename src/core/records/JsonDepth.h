#pragma once

#include <cstddef>
#include <string_view>

namespace corvanta {

/// Deepest nesting of records and lists a stored JSON value may have. Copying and writing JSON recurse
/// once per level, so stored text from outside (a damaged or crafted file) is checked against this
/// before it is parsed; everything the application writes stays far below it.
inline constexpr std::size_t kMaxStoredJsonDepth = 64;

/// The deepest nesting of `[` and `{` in JSON text, not counting brackets inside strings. Malformed
/// text gives some depth; parsing still decides whether it is JSON.
std::size_t jsonNestingDepth(std::string_view text);

/// True when the text's nesting stays within kMaxStoredJsonDepth.
inline bool withinStoredJsonDepth(std::string_view text)
{
    return jsonNestingDepth(text) <= kMaxStoredJsonDepth;
}

} // namespace corvanta
