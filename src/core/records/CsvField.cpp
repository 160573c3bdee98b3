/*
 * Turns one value into a CSV field: formula-like texts are kept as text, and the field is quoted
 * only when it has to be.
 */
#include "records/CsvField.h"

namespace corvanta {

std::string csvField(const std::string& text, bool isText)
{
    std::string value = text;
    // Only non-empty text fields are checked, and only their first character, so "=A1" becomes
    // "'=A1".
    if (isText && !value.empty() && std::string("=+-@\t\r").find(value.front()) != std::string::npos)
        value.insert(value.begin(), '\'');
    if (value.find_first_of(",\"\n\r") == std::string::npos)
        return value;
    std::string quoted = "\"";
    for (const char c : value) {
        // Each quote is doubled inside the quoted field, so a"b is written as "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace corvanta
