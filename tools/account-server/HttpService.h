#pragma once

#include "HttpMessage.h"

#include <functional>
#include <string_view>
#include <variant>

namespace corvanta::account {

/// An answer that needs slow work first (a password hash). `work` runs on a worker thread and must not
/// touch the database; `finish` then runs on a request thread and gives the answer. When the work
/// cannot be queued (the server is busy), neither runs: `abandoned`, if set, runs on a request thread
/// instead and the server answers by itself. None of them may throw.
struct DeferredResponse {
    std::function<void()> work;
    std::function<HttpResponse()> finish;
    std::function<void()> abandoned;
};

using HttpOutcome = std::variant<HttpResponse, DeferredResponse>;

/// What an HttpServer serves: answers to requests, and the body of the answers the server gives by
/// itself (oversized requests, time-outs, overload), so they have the service's format too. Called
/// from several request threads at once.
class HttpService {
public:
    virtual ~HttpService() = default;
    /// Must not throw: every failure is an answer.
    virtual HttpOutcome handle(const HttpRequest& request) = 0;
    [[nodiscard]] virtual HttpResponse errorResponse(int status, std::string_view message) const = 0;
};

} // namespace corvanta::account
