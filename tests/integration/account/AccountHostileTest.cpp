#include "AccountServerHarness.h"
#include "ParallelGuesses.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvanta::account::testing {
namespace {

const std::string kOwnerPhone = "13812345678";
const std::string kOwnerPassword = "owner-pass";

// Builds one complete HTTP/1.1 login request with no "Connection: close", so several can be
// concatenated and pipelined on one connection. Content-Length is the byte size of the JSON body.
QByteArray rawLogin(const std::string& phone, const std::string& password)
{
    const QByteArray body = QByteArray::fromStdString(Json {{"phone", phone}, {"password", password}}.dump());
    return "POST /api/v1/auth/login HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Binding first makes the server see `from` as the client address. The socket is returned even if
// it did not connect within 5 s, and the caller keeps it alive.
std::unique_ptr<QTcpSocket> connectFrom(const AccountServerHarness& server, const char* from)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->bind(QHostAddress(QString::fromLatin1(from)));
    socket->connectToHost(QHostAddress::LocalHost, server.port());
    socket->waitForConnected(5000);
    return socket;
}

/// Each hostile client acts from an address of its own; afterwards the owner, from 127.0.0.1, must
/// still sign in and read the profile.
struct HostileCase {
    const char* name;
    // The sockets vector outlives the attack, so connections it opens are still held when the
    // owner's checks run.
    std::function<void(AccountServerHarness&, std::vector<std::unique_ptr<QTcpSocket>>&)> attack;
};

TEST(AccountHostile, NoSingleClientDeniesTheOwnerService)
{
    const HostileCase cases[] = {
        {"60 pipelined logins for unknown phones in one write",
            [](AccountServerHarness& server, auto& sockets) {
                QByteArray pipeline;
                // The phones run from 13900000010 to 13900000069: nine fixed digits plus two,
                // which makes 11 valid digits, so each one passes validation and fails as an
                // unknown account.
                for (int i = 0; i < 60; ++i)
                    pipeline += rawLogin("139000000" + std::to_string(10 + i), "guess-pass");
                sockets.push_back(connectFrom(server, "127.0.0.2"));
                sockets.back()->write(pipeline);
                // Answered one after another; the address is throttled across phones once past its
                // free failures, without hashing.
                QByteArray answers;
                ASSERT_TRUE(spinUntil(
                    [&] { return (answers += sockets.back()->readAll()).count("HTTP/1.1 ") == 60; }));
                // The first 20 failures from the address are answered 400. The remaining 40 get
                // 429 even though every phone differs, so the throttle counts per address.
                EXPECT_EQ(answers.count("HTTP/1.1 400"), 20);
                EXPECT_EQ(answers.count("HTTP/1.1 429"), 40);
            }},
        {"requests pipelined without reading the answers",
            [](AccountServerHarness& server, auto& sockets) {
                QByteArray flood;
                // 5000 requests with a bogus token are written and never read, so the server's
                // answers pile up unread. The socket stays open in `sockets` afterwards.
                for (int i = 0; i < 5000; ++i)
                    flood += "GET /api/v1/me HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer x\r\n\r\n";
                sockets.push_back(connectFrom(server, "127.0.0.3"));
                sockets.back()->write(flood);
                sockets.back()->waitForBytesWritten(1000);
            }},
        {"idle connections beyond the per-client share",
            [](AccountServerHarness& server, auto& sockets) {
                for (int i = 0; i < 32; ++i)
                    sockets.push_back(connectFrom(server, "127.0.0.4"));
                // Waits until the server counts all 32 idle connections before asking for one more
                // from the same address.
                ASSERT_TRUE(spinUntil([&server] { return server.httpServer().openConnections() >= 32; }));
                const Reply refused = parseRawAnswer(server.rawExchange(
                    rawLogin(kOwnerPhone, "x"), nullptr, 5s, QHostAddress(QStringLiteral("127.0.0.4"))));
                EXPECT_EQ(refused.status, 503);
                EXPECT_TRUE(refused.isEnvelope());
            }},
        {"one password tried against 20 phones",
            [](AccountServerHarness& server, auto&) {
                const QHostAddress sprayer(QStringLiteral("127.0.0.5"));
                // Twenty unknown phones (13700000010 to 13700000029), all tried with the same
                // password, each fail with 400. After that the address is throttled even for the
                // owner's real phone.
                for (int i = 0; i < 20; ++i)
                    ASSERT_EQ(
                        server.loginFrom(sprayer, "137000000" + std::to_string(10 + i), "123456").status,
                        400);
                EXPECT_EQ(server.loginFrom(sprayer, kOwnerPhone, "123456").status, 429);
            }},
        {"wrong passwords for the owner's phone",
            [](AccountServerHarness& server, auto&) {
                const QHostAddress guesser(QStringLiteral("127.0.0.6"));
                for (int i = 0; i < 5; ++i)
                    ASSERT_EQ(server.loginFrom(guesser, kOwnerPhone, "wrong-pass").status, 400);
                EXPECT_EQ(server.loginFrom(guesser, kOwnerPhone, kOwnerPassword).status, 429);
            }},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness per case keeps throttle counters, open connections and accounts from
        // carrying over between cases.
        AccountServerHarness server;
        ASSERT_EQ(server.registerUser(kOwnerPhone, kOwnerPassword, "主人").status, 200);
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        c.attack(server, sockets);

        // Runs while any sockets the attack left open are still connected.
        const Reply login = server.login(kOwnerPhone, kOwnerPassword);
        ASSERT_EQ(login.status, 200) << login.raw.toStdString();
        const QString access = QString::fromStdString(login.body["data"]["tokens"]["accessToken"]);
        const Reply profile = server.call("GET", QStringLiteral("/api/v1/me"), std::nullopt, access);
        EXPECT_EQ(profile.status, 200);
        EXPECT_EQ(profile.body["data"]["nickname"], "主人");
    }
}

TEST(AccountHostile, GuessesSentAtOnceGetNoMorePasswordChecksThanTheThrottleAllows)
{
    // `std::nullopt` lets the harness use its temporary SQLite database.
    expectParallelGuessesWithinTheAllowance(std::nullopt);
}

} // namespace
} // namespace corvanta::account::testing
