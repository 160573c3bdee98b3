// Fuzz target for the account service's HTTP request parser: any bytes a peer may send.
//
// Besides crashes it checks the parser's promises: a complete request lies within the buffer, keeps
// the limits and parses the same from exactly its own bytes; every shorter prefix of it is only
// incomplete, so a request split across reads is never refused; a refusal carries one of the statuses
// the connection answers with.
#include "FuzzCheck.h"
#include "HttpRequestParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using corvanta::account::HttpLimits;
using corvanta::account::HttpParseResult;
using corvanta::account::parseHttpRequest;
using corvanta::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    HttpLimits limits;
    limits.maxHeaderBytes = 512;
    limits.maxBodyBytes = 256;

    const HttpParseResult parsed = parseHttpRequest(input, limits);
    if (parsed.kind == HttpParseResult::Kind::Failed) {
        const int status = parsed.errorStatus;
        require(
            status == 400 || status == 413 || status == 431 || status == 501, "unexpected refusal status");
        require(!parsed.errorMessage.empty(), "refusal without a message");
        return 0;
    }
    if (parsed.kind == HttpParseResult::Kind::Incomplete)
        return 0;

    const corvanta::account::HttpRequest& request = parsed.request;
    require(parsed.consumed <= input.size(), "request ends beyond the buffer");
    require(request.body.size() <= limits.maxBodyBytes, "body above the limit");
    require(parsed.consumed - request.body.size() <= limits.maxHeaderBytes, "head above the limit");
    require(!request.path.empty() && request.path.front() == '/', "path does not start with /");
    require(request.target.substr(0, request.path.size()) == request.path, "path is not the target's start");

    const std::string_view own = input.substr(0, parsed.consumed);
    const HttpParseResult again = parseHttpRequest(own, limits);
    require(again.kind == HttpParseResult::Kind::Complete && again.consumed == parsed.consumed
            && again.request.body == request.body && again.request.target == request.target,
        "request parses differently from its own bytes");
    for (std::size_t cut = 0; cut < parsed.consumed; ++cut) {
        const HttpParseResult partial = parseHttpRequest(own.substr(0, cut), limits);
        require(partial.kind == HttpParseResult::Kind::Incomplete, "a prefix of a valid request is refused");
    }
    return 0;
}
