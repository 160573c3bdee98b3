#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvanta::account {

/// One parsed HTTP/1.x request. Header names are lower-cased; values keep their case without the
/// surrounding white space.
struct HttpRequest {
    std::string method;
    std::string target;
    /// The target without its query string.
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool keepAlive = true;

    /// The first header of that (lower-case) name, empty when absent.
    [[nodiscard]] std::string_view header(std::string_view lowerName) const;
};

struct HttpResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    /// The bytes on the wire, with Content-Length and the Connection header for `keepAlive`.
    [[nodiscard]] std::string serialize(bool keepAlive) const;
};

[[nodiscard]] std::string_view reasonPhrase(int status);

} // namespace corvanta::account
