#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvanta::account {

/// One request as the HTTP engine hands it over. Header names are lower-cased.
struct HttpRequest {
    std::string method;
    /// The path without its query string.
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// The peer's address as text ("127.0.0.1", "::1"), or the one a trusted proxy named.
    std::string clientAddress;

    /// The first header of that (lower-case) name, empty when absent.
    [[nodiscard]] std::string_view header(std::string_view lowerName) const;
};

struct HttpResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

} // namespace corvanta::account
