#include "AccountServerHarness.h"

#include <gtest/gtest.h>

namespace corvanta::account::testing {
namespace {

const QByteArray kLoginBody = R"({"phone":"13812345678","password":"wrong-pass"})";

QByteArray loginRequest(const QByteArray& connection = "keep-alive")
{
    return "POST /api/v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: " + connection
        + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(kLoginBody.size())
        + "\r\n\r\n" + kLoginBody;
}

TEST(HttpTransport, BrokenRequestsAreAnsweredWithAnEnvelopeAndTheConnectionClosed)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int status;
    };
    QByteArray binary(64, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 37);
    binary += "\r\n\r\n";
    const Case cases[] = {
        {"garbage line", "garbage\r\n\r\n", 400},
        {"binary bytes", binary, 400},
        {"bare LF", "GET /api/v1/me HTTP/1.1\nHost: x\n\n", 400},
        {"unknown version", "GET /api/v1/me HTTP/9.9\r\n\r\n", 400},
        {"absolute target", "GET http://evil.example/api/v1/me HTTP/1.1\r\n\r\n", 400},
        {"space in target", "GET /api/v1/me x HTTP/1.1\r\n\r\n", 400},
        {"header without colon", "GET /api/v1/me HTTP/1.1\r\nHost x\r\n\r\n", 400},
        {"folded header", "GET /api/v1/me HTTP/1.1\r\nHost: x\r\n continued\r\n\r\n", 400},
        {"negative length", "POST /api/v1/auth/login HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        {"huge length", "POST /api/v1/auth/login HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n",
            400},
        {"conflicting lengths",
            "POST /api/v1/auth/login HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}", 400},
        {"chunked body",
            "POST /api/v1/auth/login HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n",
            501},
        {"announced oversized body", "POST /api/v1/auth/login HTTP/1.1\r\nContent-Length: 1000000\r\n\r\n{",
            413},
        {"oversized headers", "GET /api/v1/me HTTP/1.1\r\nX-Fill: " + QByteArray(9000, 'a') + "\r\n\r\n",
            431},
        {"oversized headers without end", "GET /api/v1/me HTTP/1.1\r\nX-Fill: " + QByteArray(9000, 'a'), 431},
    };
    AccountServerHarness server;
    for (const Case& c : cases) {
        bool closed = false;
        const Reply reply = parseRawAnswer(server.rawExchange(c.bytes, &closed));
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.raw.left(200).toStdString();
        EXPECT_TRUE(reply.isEnvelope()) << c.name;
        EXPECT_TRUE(reply.raw.contains("Connection: close")) << c.name;
        EXPECT_TRUE(closed) << c.name;
    }
    EXPECT_EQ(server.rowCount(QStringLiteral("users")), 0);
    EXPECT_EQ(parseRawAnswer(server.rawExchange(loginRequest("close"))).status, 400);
}

TEST(HttpTransport, PipelinedRequestsAreAnsweredInOrderOnOneConnection)
{
    AccountServerHarness server;
    const QByteArray unknown = "GET /missing HTTP/1.1\r\nHost: x\r\n\r\n";
    bool closed = false;
    const QByteArray raw = server.rawExchange(loginRequest() + unknown + loginRequest("close"), &closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(raw.count("HTTP/1.1 "), 3);
    const qsizetype first = raw.indexOf("HTTP/1.1 400");
    const qsizetype second = raw.indexOf("HTTP/1.1 404");
    const qsizetype third = raw.indexOf("HTTP/1.1 400", first + 1);
    EXPECT_TRUE(first == 0 && second > first && third > second) << raw.toStdString();
}

TEST(HttpTransport, Http10ClosesUnlessAskedToKeepAlive)
{
    AccountServerHarness server;
    bool closed = false;
    const Reply reply = parseRawAnswer(server.rawExchange("GET /api/v1/me HTTP/1.0\r\n\r\n", &closed));
    EXPECT_EQ(reply.status, 401);
    EXPECT_TRUE(closed);
}

TEST(HttpTransport, ExpectContinueGetsAnInterimAnswer)
{
    AccountServerHarness server;
    QByteArray request = loginRequest("close");
    request.replace("Content-Type", "Expect: 100-Continue\r\nContent-Type");
    const qsizetype split = request.indexOf("\r\n\r\n") + 4;

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(spinUntil([&socket] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.write(request.left(split));
    QByteArray received;
    ASSERT_TRUE(spinUntil([&] { return (received += socket.readAll()).contains("\r\n\r\n"); }));
    EXPECT_EQ(received, "HTTP/1.1 100 Continue\r\n\r\n");
    socket.write(request.mid(split));
    ASSERT_TRUE(spinUntil([&] { return (received += socket.readAll()).contains("手机号或密码错误"); }));
}

TEST(HttpTransport, SlowRequestsTimeOutAndIdleConnectionsClose)
{
    HttpConnectionLimits limits;
    limits.requestTimeout = 150ms;
    limits.idleTimeout = 150ms;
    limits.lingerTimeout = 150ms;
    AccountServerHarness server(std::nullopt, fastTestConfig(), limits);

    bool closed = false;
    const Reply slow
        = parseRawAnswer(server.rawExchange("POST /api/v1/auth/login HTTP/1.1\r\nHost", &closed, 5s));
    EXPECT_TRUE(closed);
    EXPECT_EQ(slow.status, 408);
    EXPECT_TRUE(slow.isEnvelope());

    const Reply body = parseRawAnswer(server.rawExchange(
        "POST /api/v1/auth/login HTTP/1.1\r\nContent-Length: 10\r\n\r\n{\"pho", &closed, 5s));
    EXPECT_TRUE(closed);
    EXPECT_EQ(body.status, 408);

    EXPECT_TRUE(server.rawExchange({}, &closed, 5s).isEmpty());
    EXPECT_TRUE(closed);

    // After an answer the kept-alive connection is idle, and closes quietly.
    const QByteArray answered = server.rawExchange(loginRequest(), &closed, 5s);
    EXPECT_TRUE(closed);
    EXPECT_EQ(answered.count("HTTP/1.1 "), 1);
}

TEST(HttpTransport, ConnectionsBeyondTheLimitAreRefusedAndTheOthersServed)
{
    AccountServerHarness server;
    server.httpServer().setMaxConnections(3);
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->connectToHost(QHostAddress::LocalHost, server.port());
    }
    ASSERT_TRUE(spinUntil([&server] { return server.httpServer().openConnections() == 3; }));
    bool closed = false;
    EXPECT_TRUE(server.rawExchange(loginRequest(), &closed, 5s).isEmpty());
    EXPECT_TRUE(closed);
    held.clear();
    ASSERT_TRUE(spinUntil([&server] { return server.httpServer().openConnections() == 0; }));
    EXPECT_EQ(parseRawAnswer(server.rawExchange(loginRequest("close"))).status, 400);
}

} // namespace
} // namespace corvanta::account::testing
