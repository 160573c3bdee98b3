/*
 * Measures the deepest bracket nesting of JSON text in a single pass without recursion, so
 * parseBoundedJson can reject deep input before the recursive parser sees it.
 */
#include "json/BoundedJson.h"

#include <algorithm>

namespace corvanta {

std::size_t jsonNestingDepth(std::string_view text)
{
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        // Inside a string, a backslash escapes the next character, so \" does not end the string,
        // and brackets inside strings are not counted.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            deepest = std::max(deepest, ++depth);
            break;
        case ']':
        case '}':
            // Unmatched closers never push the depth below zero; for example, "]][[" gives a depth
            // of 2.
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return deepest;
}

} // namespace corvanta
