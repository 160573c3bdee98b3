#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string_view>

namespace corvanta {

/// Deepest nesting of records and lists that JSON from outside may have: stored values, records,
/// service answers, manifests and files given to the tools. Parsing, copying and freeing a JSON value
/// recurse once per level, so a small crafted file nested 100,000 deep would exhaust the stack;
/// everything the application writes stays far below this.
inline constexpr std::size_t kMaxJsonDepth = 64;

/// The deepest nesting of `[` and `{` in JSON text, not counting brackets inside strings. Malformed
/// text gives some depth; parsing still decides whether it is JSON.
std::size_t jsonNestingDepth(std::string_view text);

/// Reads JSON text from outside: a discarded value (is_discarded()) when the text is not JSON or
/// nests deeper than `maxDepth`, which is checked before the library sees the text.
template <typename Json = nlohmann::json>
Json parseBoundedJson(std::string_view text, std::size_t maxDepth = kMaxJsonDepth)
{
    if (jsonNestingDepth(text) > maxDepth)
        return Json(Json::value_t::discarded);
    return Json::parse(text, nullptr, false);
}

} // namespace corvanta
