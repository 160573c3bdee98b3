#include "HttpRequestParser.h"

#include <gtest/gtest.h>

namespace corvanta::account {
namespace {

using Kind = HttpParseResult::Kind;

TEST(HttpRequestParser, WaitsForTheWholeRequestAndReportsWhereTheNextOneStarts)
{
    const std::string request = "PATCH /api/v1/me?x=1 HTTP/1.1\r\nHost: a\r\nX-Token:  v a l  \r\n"
                                "Content-Length: 4\r\n\r\n{\"a\"";
    const std::string next = "GET / HTTP/1.1\r\n\r\n";
    for (std::size_t cut = 0; cut < request.size(); ++cut)
        EXPECT_EQ(parseHttpRequest(request.substr(0, cut), {}).kind, Kind::Incomplete) << cut;
    EXPECT_TRUE(parseHttpRequest(request.substr(0, request.size() - 1), {}).headersComplete);

    const HttpParseResult parsed = parseHttpRequest(request + next, {});
    ASSERT_EQ(parsed.kind, Kind::Complete);
    EXPECT_EQ(parsed.consumed, request.size());
    EXPECT_EQ(parsed.request.method, "PATCH");
    EXPECT_EQ(parsed.request.target, "/api/v1/me?x=1");
    EXPECT_EQ(parsed.request.path, "/api/v1/me");
    EXPECT_EQ(parsed.request.header("x-token"), "v a l");
    EXPECT_EQ(parsed.request.body, "{\"a\"");
}

TEST(HttpRequestParser, ConnectionPersistenceFollowsVersionAndHeader)
{
    struct Case {
        const char* head;
        bool keepAlive;
    };
    const Case cases[] = {
        {"GET / HTTP/1.1\r\n\r\n", true},
        {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", false},
        {"GET / HTTP/1.1\r\nconnection: Upgrade, CLOSE\r\n\r\n", false},
        {"GET / HTTP/1.0\r\n\r\n", false},
        {"GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", true},
    };
    for (const Case& c : cases) {
        const HttpParseResult parsed = parseHttpRequest(c.head, {});
        ASSERT_EQ(parsed.kind, Kind::Complete) << c.head;
        EXPECT_EQ(parsed.request.keepAlive, c.keepAlive) << c.head;
    }
}

TEST(HttpRequestParser, LimitsApplyBeforeTheBytesArrive)
{
    HttpLimits limits;
    limits.maxHeaderBytes = 64;
    limits.maxBodyBytes = 10;
    struct Case {
        std::string bytes;
        Kind kind;
        int status;
    };
    const Case cases[] = {
        {"POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\n", Kind::Incomplete, 0},
        {"POST / HTTP/1.1\r\nContent-Length: 11\r\n\r\n", Kind::Failed, 413},
        {"GET / HTTP/1.1\r\nX: " + std::string(60, 'a'), Kind::Failed, 431},
        {"GET / HTTP/1.1\r\nX: " + std::string(40, 'a') + "\r\n\r\n", Kind::Complete, 0},
        {"GET / HTTP/1.1\r\nX: " + std::string(50, 'a') + "\r\n\r\n", Kind::Failed, 431},
        {"GET / HTTP/1.1\n", Kind::Failed, 400},
    };
    for (const Case& c : cases) {
        const HttpParseResult parsed = parseHttpRequest(c.bytes, limits);
        EXPECT_EQ(parsed.kind, c.kind) << c.bytes;
        EXPECT_EQ(parsed.errorStatus, c.status) << c.bytes;
    }
}

} // namespace
} // namespace corvanta::account
