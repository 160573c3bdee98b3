/*
 * Drives the account server's HTTP engine with raw bytes over loopback sockets. Each case checks
 * the answer's status, whether the connection closed, and whether the answer is the service's JSON
 * envelope or the engine's own text. Each test builds an AccountServerHarness, some with shortened
 * timeouts or tight connection and hashing limits. It sends hand-written requests through
 * rawExchange, or through a QTcpSocket it drives while spinUntil pumps the event loop. Several
 * tests end with a plain login to show the server still serves after the case under test.
 */
#include "AccountServerHarness.h"

#include <gtest/gtest.h>

namespace corvanta::account::testing {
namespace {

// Body of a well-formed login with a wrong password; the tests expect the service to answer it
// 400, so it reaches the service without creating anything.
const QByteArray kLoginBody = R"({"phone":"13812345678","password":"wrong-pass"})";

// Content-Length is computed from kLoginBody, so the framing stays right if the body changes. With
// keep-alive the server may hold the connection open for more requests; with close it ends the
// exchange after this answer.
QByteArray loginRequest(const QByteArray& connection = "keep-alive")
{
    return "POST /api/v1/auth/login HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: " + connection
        + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(kLoginBody.size())
        + "\r\n\r\n" + kLoginBody;
}

/// Limits in whole seconds as the engine counts them, short enough for a test.
HttpServerLimits shortTimeouts()
{
    HttpServerLimits limits;
    // Both at one second, so a silent or idle connection is closed well inside the 5 s that the
    // silence test waits.
    limits.requestTimeout = 1s;
    limits.idleTimeout = 1s;
    return limits;
}

TEST(HttpTransport, BrokenRequestsAreRefusedAndTheConnectionClosed)
{
    // Answered by us: the request reached the service, so the answer is the envelope. Answered by the
    // engine: the request never became one (no method, path and headers to hand over); the engine
    // answers with its own short text, or closes when there is not even a request line.
    enum class By { Service, Engine, Nobody };
    struct Case {
        const char* name;
        QByteArray bytes;
        int status;
        By by;
    };
    // Sixty-four bytes that form no request line, then a blank line so the engine sees a complete
    // header block to refuse.
    QByteArray binary(64, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 37);
    binary += "\r\n\r\n";
    // Nobody rows expect status 0 together with an empty reply. Headers of 9000 bytes pass the
    // engine but exceed the service's 8 KiB, so the envelope answers. At 40000 bytes the engine
    // answers first, even when the header block never ends. The chunked case sends a 0x10000 chunk
    // of 65536 bytes plus one more byte, 65537 in all, one over 64 KiB. The announced
    // 100000000-byte body is refused after a single body byte.
    const Case cases[] = {
        {"garbage line", "garbage\r\n\r\n", 0, By::Nobody},
        {"binary bytes", binary, 0, By::Nobody},
        {"unknown version", "GET /api/v1/me HTTP/9.9\r\nHost: x\r\n\r\n", 505, By::Engine},
        {"HTTP/1.1 without Host", "GET /api/v1/me HTTP/1.1\r\n\r\n", 400, By::Engine},
        {"header without colon", "GET /api/v1/me HTTP/1.1\r\nHost x\r\n\r\n", 400, By::Engine},
        {"negative length", "POST /api/v1/auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: -1\r\n\r\n", 400,
            By::Engine},
        {"huge length",
            "POST /api/v1/auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999999999999\r\n\r\n",
            413, By::Engine},
        {"conflicting lengths",
            "POST /api/v1/auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}",
            400, By::Service},
        {"length and chunked",
            "POST /api/v1/auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nTransfer-Encoding: "
            "chunked\r\n"
            "\r\n2\r\n{}\r\n0\r\n\r\n",
            400, By::Service},
        {"headers beyond the connection's memory",
            "GET /api/v1/me HTTP/1.1\r\nHost: x\r\nX-Fill: " + QByteArray(40000, 'a') + "\r\n\r\n", 431,
            By::Engine},
        {"headers beyond the connection's memory, without end",
            "GET /api/v1/me HTTP/1.1\r\nHost: x\r\nX-Fill: " + QByteArray(40000, 'a'), 431, By::Engine},
        {"headers above 8 KiB",
            "GET /api/v1/me HTTP/1.1\r\nHost: x\r\nX-Fill: " + QByteArray(9000, 'a') + "\r\n\r\n", 431,
            By::Service},
        {"announced body far above 64 KiB",
            "POST /api/v1/auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\n{", 413,
            By::Service},
        {"body above 64 KiB",
            "POST /api/v1/auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: 65537\r\n\r\n"
                + QByteArray(65537, ' '),
            413, By::Service},
        {"chunked body above 64 KiB",
            "POST /api/v1/auth/login HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n10000\r\n"
                + QByteArray(0x10000, ' ') + "\r\n1\r\n \r\n0\r\n\r\n",
            413, By::Service},
    };
    // The short timeouts bound how long a case whose bytes stop short of a full request can hold
    // its connection.
    AccountServerHarness server(std::nullopt, fastTestConfig(), shortTimeouts());
    for (const Case& c : cases) {
        // rawExchange sets closed when the server ended the connection; every refused request must
        // end it, so no leftover bytes are read as a next request.
        bool closed = false;
        const Reply reply = parseRawAnswer(server.rawExchange(c.bytes, &closed));
        EXPECT_TRUE(closed) << c.name;
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.raw.left(300).toStdString();
        // Nobody rows get no bytes at all; every answer from the engine or the service announces
        // that it closes.
        if (c.by == By::Nobody) {
            EXPECT_TRUE(reply.raw.isEmpty()) << c.name;
        } else {
            EXPECT_TRUE(reply.raw.contains("Connection: close")) << c.name;
        }
        // Only requests that reached the service are answered with the envelope; the engine's own
        // answers never are.
        EXPECT_EQ(reply.isEnvelope(), c.by == By::Service) << c.name;
    }
    // None of the malformed requests created a user.
    EXPECT_EQ(server.rowCount(QStringLiteral("users")), 0);
    // A fresh, well-formed request is still served after all the refusals.
    EXPECT_EQ(parseRawAnswer(server.rawExchange(loginRequest("close"))).status, 400);
}

TEST(HttpTransport, LenientFramingThatIsNotAmbiguousIsServed)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int status;
    };
    // Each case asks to close, so rawExchange returns after one answer. The route decides the
    // status: /api/v1/me without credentials gives 401, and the chunked login is a wrong password
    // at 400. The absolute target is not served as /api/v1/me and gets 404, and the lower-case
    // method gets 405 on a registered path.
    const Case cases[] = {
        {"bare LF line ends", "GET /api/v1/me HTTP/1.1\nHost: x\nConnection: close\n\n", 401},
        {"folded header (unfolded)",
            "GET /api/v1/me HTTP/1.1\r\nHost: x\r\nX-A: a\r\n continued\r\nConnection: close\r\n\r\n", 401},
        {"folded header (unfolded)",
            "GET /api/v1/me HTTP/1.1\r\nHost: x\r\nX-A: a\r\n continued\r\nConnection: close\r\n\r\n", 401},
        {"absolute target",
            "GET http://evil.example/api/v1/me HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 404},
        {"chunked body",
            "POST /api/v1/auth/login HTTP/1.1\r\nHost: x\r\nConnection: close\r\nTransfer-Encoding: "
            "chunked\r\n\r\n"
                + QByteArray::number(kLoginBody.size(), 16) + "\r\n" + kLoginBody + "\r\n0\r\n\r\n",
            400},
        {"lower-case method",
            "post /api/v1/auth/register HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: "
            "2\r\n\r\n{}",
            405},
    };
    AccountServerHarness server;
    for (const Case& c : cases) {
        const Reply reply = parseRawAnswer(server.rawExchange(c.bytes));
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.raw.left(300).toStdString();
        // Every lenient case reached the service, so each answer is the envelope.
        EXPECT_TRUE(reply.isEnvelope()) << c.name;
    }
}

TEST(HttpTransport, PipelinedRequestsAreAnsweredInOrderOnOneConnection)
{
    AccountServerHarness server;
    const QByteArray unknown = "GET /missing HTTP/1.1\r\nHost: x\r\n\r\n";
    bool closed = false;
    // Three requests in one write: the first two keep the connection, the third asks to close it,
    // which ends the exchange.
    const QByteArray raw = server.rawExchange(loginRequest() + unknown + loginRequest("close"), &closed);
    EXPECT_TRUE(closed);
    // Exactly three status lines. The second 400 is searched after the first, so the two logins
    // are told apart, and first == 0 shows nothing precedes the first answer.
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
    // HTTP/1.0 without Host is accepted, unlike the 1.1 case refused above. Without a keep-alive
    // request the connection is closed after the 401.
    const Reply reply = parseRawAnswer(server.rawExchange("GET /api/v1/me HTTP/1.0\r\n\r\n", &closed));
    EXPECT_EQ(reply.status, 401);
    EXPECT_TRUE(closed);
}

TEST(HttpTransport, ExpectContinueGetsAnInterimAnswer)
{
    AccountServerHarness server;
    QByteArray request = loginRequest("close");
    // The Expect header goes in before Content-Type; its value is written as 100-Continue, yet the
    // engine still answers it.
    request.replace("Content-Type", "Expect: 100-Continue\r\nContent-Type");
    // split lies just past the blank line, so the first write is headers only and the body is held
    // back until the interim answer arrives.
    const qsizetype split = request.indexOf("\r\n\r\n") + 4;

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(spinUntil([&socket] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.write(request.left(split));
    QByteArray received;
    ASSERT_TRUE(spinUntil([&] { return (received += socket.readAll()).contains("\r\n\r\n"); }));
    // The interim answer must be exactly the bare 100 line, with nothing before the final answer.
    EXPECT_EQ(received, "HTTP/1.1 100 Continue\r\n\r\n");
    socket.write(request.mid(split));
    // The final answer carries the login's wrong-password message, so the body sent after the
    // interim answer was read and checked.
    ASSERT_TRUE(spinUntil([&] { return (received += socket.readAll()).contains("手机号或密码错误"); }));
}

TEST(HttpTransport, SilentSendersAndIdleConnectionsAreClosed)
{
    AccountServerHarness server(std::nullopt, fastTestConfig(), shortTimeouts());
    const QByteArray silent[] = {
        // A connection that never sends, one that stops within the headers, one within the body.
        {},
        "POST /api/v1/auth/login HTTP/1.1\r\nHost",
        "POST /api/v1/auth/login HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\n{\"pho",
    };
    for (const QByteArray& bytes : silent) {
        bool closed = false;
        // Five seconds exceeds both one-second timeouts, so an empty result with closed set means
        // the server gave up by itself and sent nothing.
        EXPECT_TRUE(server.rawExchange(bytes, &closed, 5s).isEmpty()) << bytes.toStdString();
        EXPECT_TRUE(closed) << bytes.toStdString();
    }
    // After an answer the kept-alive connection is idle, and closes quietly.
    bool closed = false;
    // A keep-alive request: closed is only set if the server ends the idle connection itself
    // within the 5 s.
    const QByteArray answered = server.rawExchange(loginRequest(), &closed, 5s);
    EXPECT_TRUE(closed);
    EXPECT_EQ(answered.count("HTTP/1.1 "), 1);
}

TEST(HttpTransport, ARequestThatKeepsTricklingIsRefusedAtItsDeadline)
{
    AccountServerHarness server;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(spinUntil([&socket] { return socket.state() == QAbstractSocket::ConnectedState; }));
    // The request line and Host with no blank line, so the request stays open.
    socket.write("POST /api/v1/auth/login HTTP/1.1\r\nHost: x\r\n");
    ASSERT_TRUE(socket.waitForBytesWritten(1000));
    // The request's clock starts when the engine has read its first line; nothing shows that moment
    // from outside, so give the engine a moment on the real clock before moving the virtual one.
    spinUntil([] { return false; }, 300ms);
    // Each byte arrives in time for the engine; the request as a whole does not.
    server.time().advance(10s + 1ms);
    // The rest arrives after the virtual clock moved just over ten seconds. The request is then
    // complete, yet the service refuses it with 408 and its envelope.
    socket.write("Content-Length: 2\r\n\r\n{}");
    QByteArray received;
    ASSERT_TRUE(spinUntil([&] {
        received += socket.readAll();
        // Bytes are collected on each turn until the server closes the socket.
        return socket.state() == QAbstractSocket::UnconnectedState;
    }));
    // Bytes that arrived together with the close are read once more.
    received += socket.readAll();
    const Reply reply = parseRawAnswer(received);
    EXPECT_EQ(reply.status, 408);
    EXPECT_TRUE(reply.isEnvelope());
    EXPECT_EQ(reply.message(), "请求超时，请重试");
}

TEST(HttpTransport, ConnectionsBeyondTheLimitsAreAnswered503AndTheOthersServed)
{
    HttpServerLimits limits;
    limits.connections.maxConnections = 3;
    limits.connections.maxPerClient = 2;
    AccountServerHarness server(std::nullopt, fastTestConfig(), limits);
    std::vector<std::unique_ptr<QTcpSocket>> held;
    // Each socket is bound to a chosen loopback source address, so the server sees distinct
    // clients; the sockets stay open in held until it is cleared.
    const auto hold = [&](const char* from) {
        held.push_back(std::make_unique<QTcpSocket>());
        held.back()->bind(QHostAddress(QString::fromLatin1(from)));
        held.back()->connectToHost(QHostAddress::LocalHost, server.port());
    };
    hold("127.0.0.1");
    hold("127.0.0.1");
    ASSERT_TRUE(spinUntil([&server] { return server.httpServer().openConnections() == 2; }));

    struct Case {
        const char* name;
        const char* from;
    };
    // The third from one address is over that address's share; the others fill the last slot first.
    for (const Case& c : {Case {"per client", "127.0.0.1"}, Case {"all slots taken", "127.0.0.3"}}) {
        // For the second case a third address first takes the last free slot, so the new client is
        // refused for the total, not for its own share.
        if (std::string_view(c.name) == "all slots taken") {
            hold("127.0.0.2");
            ASSERT_TRUE(spinUntil([&server] { return server.httpServer().openConnections() == 3; }));
        }
        bool closed = false;
        const Reply reply = parseRawAnswer(
            server.rawExchange(loginRequest(), &closed, 5s, QHostAddress(QString::fromLatin1(c.from))));
        EXPECT_TRUE(closed) << c.name;
        EXPECT_EQ(reply.status, 503) << c.name << ": " << reply.raw.toStdString();
        EXPECT_TRUE(reply.isEnvelope()) << c.name;
        EXPECT_EQ(reply.message(), "服务繁忙，请稍后重试") << c.name;
        // Both refusals name a one-second wait before a retry.
        EXPECT_TRUE(reply.raw.contains("Retry-After: 1")) << c.name;
    }
    // Closing the held sockets frees every slot; the server must count them down to zero before a
    // normal request is served again.
    held.clear();
    ASSERT_TRUE(spinUntil([&server] { return server.httpServer().openConnections() == 0; }));
    EXPECT_EQ(parseRawAnswer(server.rawExchange(loginRequest("close"))).status, 400);
}

TEST(HttpTransport, AFullHashingQueueIsAnswered503)
{
    AccountApiConfig config = fastTestConfig();
    // Real hashing cost, so the one worker is still busy when the other logins arrive.
    config.passwordCost = PasswordHasher::servedCost();
    // Every guess is let through to the hashing queue, which is what is full here.
    config.throttle.freeFailuresPerPhone = 100;
    HttpServerLimits limits;
    // One hashing worker with room for one waiting job: about two of the eight logins can be taken
    // at once.
    limits.hashThreads = 1;
    limits.hashQueuePerThread = 1;
    AccountServerHarness server(std::nullopt, config, limits);

    std::vector<std::unique_ptr<QTcpSocket>> clients;
    // Eight logins written at once, each asking to close after its answer, so a closed socket
    // means it was answered.
    for (int i = 0; i < 8; ++i) {
        clients.push_back(std::make_unique<QTcpSocket>());
        clients.back()->connectToHost(QHostAddress::LocalHost, server.port());
        clients.back()->write(loginRequest("close"));
    }
    std::vector<QByteArray> answers(clients.size());
    // Up to 30 s, since the accepted logins are hashed one after another at the real cost.
    ASSERT_TRUE(spinUntil(
        [&] {
            bool all = true;
            for (std::size_t i = 0; i < clients.size(); ++i) {
                answers[i] += clients[i]->readAll();
                all = all && clients[i]->state() == QAbstractSocket::UnconnectedState;
            }
            return all;
        },
        30s));
    int refused = 0;
    int checked = 0;
    for (const QByteArray& raw : answers) {
        const Reply reply = parseRawAnswer(raw);
        EXPECT_TRUE(reply.isEnvelope()) << raw.toStdString();
        if (reply.status == 503) {
            ++refused;
            EXPECT_TRUE(raw.contains("Retry-After: 1"));
        } else {
            EXPECT_EQ(reply.status, 400) << raw.toStdString();
            ++checked;
        }
    }
    // One hashing, one waiting (perhaps one more when the first was quick): the rest found it full.
    EXPECT_GE(refused, 5);
    // A login refused for the full queue had its password never checked: it is no failure for the
    // throttle, whose count holds the checked ones only.
    EXPECT_EQ(
        server.queryNumber(QStringLiteral("SELECT failures FROM login_failures WHERE key LIKE 'phone:%'")),
        checked);
    // The sockets are not bound to a source address, so they share one address and its count holds
    // the same checked logins.
    EXPECT_EQ(
        server.queryNumber(QStringLiteral("SELECT failures FROM login_failures WHERE key LIKE 'address:%'")),
        checked);
}

} // namespace
} // namespace corvanta::account::testing
