/*
 * Looks up request headers by a linear, case-sensitive scan, returning the first match.
 */
#include "HttpMessage.h"

namespace corvanta::account {

std::string_view HttpRequest::header(std::string_view lowerName) const
{
    for (const auto& [name, value] : headers) {
        if (name == lowerName)
            return value;
    }
    return {};
}

} // namespace corvanta::account
