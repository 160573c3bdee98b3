#pragma once

#include "HttpMessage.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace corvanta::account {

struct HttpLimits {
    /// Request line and headers together, terminating blank line included.
    std::size_t maxHeaderBytes = std::size_t {8} * 1024;
    std::size_t maxBodyBytes = std::size_t {64} * 1024;
};

/// Outcome of looking at the bytes received so far on a connection.
struct HttpParseResult {
    enum class Kind {
        /// More bytes are needed; `headersComplete` tells whether only the body is missing.
        Incomplete,
        Complete,
        /// The request cannot be served; answer `errorStatus` and close the connection.
        Failed,
    };
    Kind kind = Kind::Incomplete;
    HttpRequest request;
    bool headersComplete = false;
    /// Bytes of the buffer the complete request occupies (the next request starts there).
    std::size_t consumed = 0;
    int errorStatus = 0;
    std::string errorMessage;
};

/// Parses the first request in `buffer` (HTTP/1.0 and 1.1, bodies framed by Content-Length only).
///
/// Strict on purpose: the peer is untrusted, so anything ambiguous (bare LF, folded or malformed header
/// lines, conflicting lengths, chunked framing) fails instead of being guessed at, and the limits are
/// checked before any byte beyond them is needed.
[[nodiscard]] HttpParseResult parseHttpRequest(std::string_view buffer, const HttpLimits& limits);

} // namespace corvanta::account
