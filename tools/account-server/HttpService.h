#pragma once

#include "HttpMessage.h"

#include <string_view>

namespace corvanta::account {

/// What an HttpServer serves: answers to requests, and the body of the answers the transport itself
/// gives (malformed or oversized requests, time-outs), so every answer has the service's format.
class HttpService {
public:
    virtual ~HttpService() = default;
    /// Must not throw: every failure is an answer.
    virtual HttpResponse handle(const HttpRequest& request) = 0;
    virtual HttpResponse errorResponse(int status, std::string_view message) = 0;
};

} // namespace corvanta::account
