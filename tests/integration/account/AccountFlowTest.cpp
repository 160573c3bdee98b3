/*
 * Integration tests that drive the account server through AccountServerHarness, which offers HTTP
 * calls, raw request exchanges, an adjustable clock and database row counts. They cover the flow
 * of registering, logging in, reading the profile, renaming and logging out. They check that the
 * stored files hold an argon2id hash but no plain password or token, and check the answers for a
 * duplicate phone, wrong credentials, a missing or invalid token, an expired token and throttled
 * logins. A last test breaks a table and expects 500 while the server keeps answering. Each test
 * builds its own harness and checks replies as envelopes carrying data or a message.
 */
#include "AccountServerHarness.h"

#include <QFile>

#include <gtest/gtest.h>

#include <regex>

namespace corvanta::account::testing {
namespace {

// Paths shared by several tests.
const QString kRegister = QStringLiteral("/api/v1/auth/register");
const QString kLogout = QStringLiteral("/api/v1/auth/logout");
const QString kMe = QStringLiteral("/api/v1/me");

QString accessTokenOf(const Reply& reply)
{
    // A missing accessToken gives an empty string, which then fails the shape and equality checks
    // instead of throwing.
    return QString::fromStdString(reply.body["data"]["tokens"].value("accessToken", std::string()));
}

QString refreshTokenOf(const Reply& reply)
{
    return QString::fromStdString(reply.body["data"]["tokens"].value("refreshToken", std::string()));
}

Reply patchNickname(AccountServerHarness& server, const Json& nickname, const QString& token)
{
    // Takes a Json so a test can send any value as the nickname, not only a string.
    return server.call("PATCH", kMe, QByteArray::fromStdString(Json {{"nickname", nickname}}.dump()), token);
}

TEST(AccountFlow, RegisterLoginProfileRenameAndLogout)
{
    AccountServerHarness server;
    // The nickname is padded with spaces; the answer below must hold it trimmed.
    const Reply registered = server.registerUser("13812345678", "secret-1", "  小明 ");
    ASSERT_EQ(registered.status, 200) << registered.raw.toStdString();
    ASSERT_TRUE(registered.isEnvelope());
    const Json& user = registered.body["data"]["user"];
    EXPECT_EQ(user["nickname"], "小明");
    // Only the first three and last four digits survive masking, and the raw phone field must be
    // absent.
    EXPECT_EQ(user["phoneMasked"], "138****5678");
    // The creation time comes from the harness clock, so it equals nowMs() exactly.
    EXPECT_EQ(user["createdAt"], server.time().nowMs());
    EXPECT_TRUE(user["id"].is_number_integer());
    EXPECT_FALSE(user.contains("phone"));

    // Tokens are 43 characters from the URL-safe base64 alphabet, with no padding.
    const std::regex tokenShape("[A-Za-z0-9_-]{43}");
    const QString registerAccess = accessTokenOf(registered);
    EXPECT_TRUE(std::regex_match(registerAccess.toStdString(), tokenShape));
    EXPECT_TRUE(std::regex_match(refreshTokenOf(registered).toStdString(), tokenShape));
    EXPECT_NE(registerAccess, refreshTokenOf(registered));

    // Surrounding spaces are ignored, as the pages trim the phone.
    const Reply loggedIn = server.login(" 13812345678 ", "secret-1");
    ASSERT_EQ(loggedIn.status, 200) << loggedIn.raw.toStdString();
    const QString access = accessTokenOf(loggedIn);
    // Each login opens a new session with its own tokens, distinct from the registration's.
    EXPECT_NE(access, registerAccess);
    // Login returns the same user object as registration, field for field.
    EXPECT_EQ(loggedIn.body["data"]["user"], user);

    const Reply profile = server.call("GET", kMe, std::nullopt, access);
    ASSERT_EQ(profile.status, 200);
    EXPECT_EQ(profile.body["data"], user);

    const Reply renamed = patchNickname(server, " 小红 ", access);
    ASSERT_EQ(renamed.status, 200) << renamed.raw.toStdString();
    EXPECT_EQ(renamed.body["data"]["nickname"], "小红");
    // The rename shows through the registration's token as well, since both sessions belong to one
    // user.
    EXPECT_EQ(server.call("GET", kMe, std::nullopt, registerAccess).body["data"]["nickname"], "小红");

    // Logout is identified by the refresh token in the body; no access token is sent.
    const Reply loggedOut
        = server.post(kLogout, Json {{"refreshToken", refreshTokenOf(loggedIn).toStdString()}});
    ASSERT_EQ(loggedOut.status, 200);
    EXPECT_TRUE(loggedOut.isEnvelope());
    EXPECT_EQ(server.call("GET", kMe, std::nullopt, access).status, 401);
    // Only that session ended: the one from the registration still works.
    EXPECT_EQ(server.call("GET", kMe, std::nullopt, registerAccess).status, 200);
    // Logging out again, or with a token never issued, answers the same: the client signs out anyway.
    EXPECT_EQ(
        server.post(kLogout, Json {{"refreshToken", refreshTokenOf(loggedIn).toStdString()}}).status, 200);
    EXPECT_EQ(server.post(kLogout, Json {{"refreshToken", "never-issued"}}).status, 200);
}

TEST(AccountFlow, DatabaseHoldsNeitherPasswordsNorTokens)
{
    AccountServerHarness server;
    const Reply registered = server.registerUser("13912345678", "PlainSecret42", "");
    ASSERT_EQ(registered.status, 200);
    const Reply loggedIn = server.login("13912345678", "PlainSecret42");
    ASSERT_EQ(loggedIn.status, 200);

    QByteArray files;
    // Reads both the SQLite file and its write-ahead log, since recent writes may exist only in
    // the log; a file that cannot be opened adds nothing.
    for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
        QFile file(server.databaseUrl().database + suffix);
        if (file.open(QIODevice::ReadOnly))
            files += file.readAll();
    }
    // At least one file must have content, or the absence checks below would pass trivially.
    ASSERT_FALSE(files.isEmpty());
    EXPECT_TRUE(files.contains("$argon2id$"));
    // Neither the password nor any of the four tokens may appear verbatim anywhere in the stored
    // bytes.
    for (const QByteArray& secret :
        {QByteArray("PlainSecret42"), accessTokenOf(registered).toUtf8(), refreshTokenOf(registered).toUtf8(),
            accessTokenOf(loggedIn).toUtf8(), refreshTokenOf(loggedIn).toUtf8()})
        EXPECT_FALSE(files.contains(secret)) << secret.toStdString();
}

TEST(AccountFlow, DuplicatePhoneIsRefusedAndKeepsTheFirstAccount)
{
    AccountServerHarness server;
    ASSERT_EQ(server.registerUser("13712345678", "first-pass", "甲").status, 200);
    // The leading space is trimmed, so this is the same phone and must conflict.
    const Reply again = server.registerUser(" 13712345678", "second-pass", "乙");
    EXPECT_EQ(again.status, 409);
    EXPECT_TRUE(again.isEnvelope());
    EXPECT_EQ(again.message(), "该手机号已注册，请直接登录");
    // The refused attempt adds no user, and only the first password logs in.
    EXPECT_EQ(server.rowCount(QStringLiteral("users")), 1);
    EXPECT_EQ(server.login("13712345678", "first-pass").body["data"]["user"]["nickname"], "甲");
    EXPECT_EQ(server.login("13712345678", "second-pass").status, 400);
}

TEST(AccountFlow, WrongPasswordAndUnknownPhoneAnswerAlike)
{
    AccountServerHarness server;
    ASSERT_EQ(server.registerUser("13612345678", "right-pass", "").status, 200);
    // Counted first so the loop can show that failed logins create no session.
    const int sessions = server.rowCount(QStringLiteral("sessions"));
    // A wrong password, an unknown phone and a password in other letter case all get one status
    // and one message, so the reply never tells whether the phone is registered.
    for (const auto& [phone, password] : {std::pair {"13612345678", "wrong-pass"},
             std::pair {"13612345679", "right-pass"}, std::pair {"13612345678", "RIGHT-PASS"}}) {
        const Reply reply = server.login(phone, password);
        EXPECT_EQ(reply.status, 400) << phone << ' ' << password;
        EXPECT_TRUE(reply.isEnvelope());
        EXPECT_EQ(reply.message(), "手机号或密码错误");
    }
    EXPECT_EQ(server.rowCount(QStringLiteral("sessions")), sessions);
}

TEST(AccountFlow, ProtectedEndpointsAnswer401WithoutAValidAccessToken)
{
    AccountServerHarness server;
    const Reply registered = server.registerUser("13512345678", "secret-1", "小明");
    const QString access = accessTokenOf(registered);
    const Reply other = server.login("13512345678", "secret-1");
    // Logging this second session out supplies an access token that has been revoked.
    ASSERT_EQ(server.post(kLogout, Json {{"refreshToken", refreshTokenOf(other).toStdString()}}).status, 200);

    struct Case {
        const char* name;
        QByteArray authorization;
        const char* message;
    };
    // A null authorization omits the header entirely and is the only case answered with "请先登录"; an
    // empty Bearer value counts as a sent but invalid token.
    const Case cases[] = {
        {"no header", {}, "请先登录"},
        {"empty bearer", "Bearer ", "登录已失效，请重新登录"},
        {"other scheme", "Basic " + access.toUtf8(), "登录已失效，请重新登录"},
        {"unknown token", "Bearer AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "登录已失效，请重新登录"},
        {"refresh token as access", "Bearer " + refreshTokenOf(registered).toUtf8(),
            "登录已失效，请重新登录"},
        {"logged-out token", "Bearer " + accessTokenOf(other).toUtf8(), "登录已失效，请重新登录"},
        {"SQL in token", "Bearer ' OR '1'='1", "登录已失效，请重新登录"},
    };
    for (const Case& c : cases) {
        for (const QByteArray& method : {QByteArray("GET"), QByteArray("PATCH")}) {
            // The request is written by hand so malformed headers reach the server unchanged;
            // Connection: close ends the exchange after one answer.
            QByteArray raw = method + " /api/v1/me HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
            if (!c.authorization.isNull())
                raw += "Authorization: " + c.authorization + "\r\n";
            const QByteArray body = R"({"nickname":"改名"})";
            // GET declares a zero length; PATCH declares its JSON body's size.
            raw += "Content-Length: " + QByteArray::number(method == "PATCH" ? body.size() : 0) + "\r\n\r\n";
            if (method == "PATCH")
                raw += body;
            const Reply reply = parseRawAnswer(server.rawExchange(raw));
            EXPECT_EQ(reply.status, 401) << c.name << ' ' << method.toStdString();
            EXPECT_TRUE(reply.isEnvelope()) << c.name;
            EXPECT_EQ(reply.message(), c.message) << c.name;
            // Every 401, whatever the cause, carries a Bearer challenge.
            EXPECT_TRUE(reply.raw.contains("WWW-Authenticate: Bearer")) << c.name;
        }
    }
    // None of the rejected PATCHes renamed the user.
    EXPECT_EQ(server.call("GET", kMe, std::nullopt, access).body["data"]["nickname"], "小明");
}

TEST(AccountFlow, AccessTokenExpiresAfterItsLifetime)
{
    AccountApiConfig config = fastTestConfig();
    config.accessTokenLifetime = std::chrono::hours(2);
    AccountServerHarness server(std::nullopt, config);
    const QString access = accessTokenOf(server.registerUser("13412345678", "secret-1", ""));

    // One millisecond before two hours the token still works; at exactly two hours it is refused,
    // so a token is valid only while its age is below the lifetime.
    server.time().advance(std::chrono::hours(2) - 1ms);
    EXPECT_EQ(server.call("GET", kMe, std::nullopt, access).status, 200);
    server.time().advance(1ms);
    const Reply expired = server.call("GET", kMe, std::nullopt, access);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.message(), "登录已失效，请重新登录");
    EXPECT_EQ(patchNickname(server, "新名字", access).status, 401);
}

TEST(AccountFlow, WrongPasswordsSlowTheGuessingAddressButNeverLockOutTheOwner)
{
    AccountServerHarness server;
    ASSERT_EQ(server.registerUser("13312345678", "right-pass", "").status, 200);
    const QHostAddress guesser(QStringLiteral("127.0.0.2"));
    const QHostAddress owner(QStringLiteral("127.0.0.3"));
    // Five wrong passwords from one address.
    for (int attempt = 0; attempt < 5; ++attempt)
        ASSERT_EQ(server.loginFrom(guesser, "13312345678", "wrong-pass").status, 400) << attempt;

    // The sixth attempt is blocked even with the right password, and Retry-After gives the
    // one-minute block in seconds.
    const Reply blocked = server.loginFrom(guesser, "13312345678", "right-pass");
    EXPECT_EQ(blocked.status, 429);
    EXPECT_TRUE(blocked.isEnvelope());
    EXPECT_EQ(blocked.message(), "登录尝试过于频繁，请 1 分钟后再试");
    EXPECT_TRUE(blocked.raw.contains("Retry-After: 60"));
    // Another address logs in at once, so the block applies to the address and not to the phone.
    EXPECT_EQ(server.loginFrom(owner, "13312345678", "right-pass").status, 200);

    // Past the block the next failure blocks twice as long.
    server.time().advance(std::chrono::minutes(1));
    // A failure right after the one-minute block doubles the block to two minutes.
    EXPECT_EQ(server.loginFrom(guesser, "13312345678", "wrong-pass").status, 400);
    EXPECT_EQ(server.loginFrom(guesser, "13312345678", "right-pass").message(),
        "登录尝试过于频繁，请 2 分钟后再试");
    server.time().advance(std::chrono::minutes(2));
    // Once the two minutes pass, the right password succeeds and clears the count.
    EXPECT_EQ(server.loginFrom(guesser, "13312345678", "right-pass").status, 200);
    // A success starts the count afresh.
    for (int attempt = 0; attempt < 4; ++attempt)
        ASSERT_EQ(server.loginFrom(guesser, "13312345678", "wrong-pass").status, 400);
    // Four failures stay below the limit, so this login is not blocked.
    EXPECT_EQ(server.loginFrom(guesser, "13312345678", "right-pass").status, 200);
}

TEST(AccountFlow, RegisteringWithoutANicknameStoresAnEmptyOne)
{
    AccountServerHarness server;
    // One body omits the nickname and one sends null; both must be stored as an empty string.
    const Json bodies[] = {{{"phone", "13112345678"}, {"password", "secret-1"}},
        {{"phone", "13112345679"}, {"password", "secret-1"}, {"nickname", nullptr}}};
    for (const Json& body : bodies) {
        const Reply reply = server.post(kRegister, body);
        EXPECT_EQ(reply.status, 200) << body.dump() << ": " << reply.raw.toStdString();
        EXPECT_EQ(reply.body["data"]["user"]["nickname"], "") << body.dump();
        const Reply profile = server.call("GET", kMe, std::nullopt, accessTokenOf(reply));
        EXPECT_EQ(profile.body["data"]["nickname"], "") << body.dump();
    }
}

TEST(AccountFlow, StorageFailureAnswers500AndTheServiceKeepsRunning)
{
    AccountServerHarness server;
    const QString access = accessTokenOf(server.registerUser("13212345678", "secret-1", ""));
    {
        // A second connection on the same SQLite file renames the sessions table under the running
        // server. The inner scope destroys this QSqlDatabase handle before removeDatabase runs.
        QSqlDatabase database
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("saboteur"));
        database.setDatabaseName(server.databaseUrl().database);
        ASSERT_TRUE(database.open());
        QSqlQuery(QStringLiteral("ALTER TABLE sessions RENAME TO sessions_gone"), database);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("saboteur"));

    // Token lookup and login both need the sessions table, so both answer 500 with the generic
    // message.
    for (const Reply& reply :
        {server.call("GET", kMe, std::nullopt, access), server.login("13212345678", "secret-1")}) {
        EXPECT_EQ(reply.status, 500) << reply.raw.toStdString();
        EXPECT_TRUE(reply.isEnvelope());
        EXPECT_EQ(reply.message(), "服务暂时不可用，请稍后重试");
    }
    // An unknown path still gets 404, showing the server kept running after the failures.
    EXPECT_EQ(server.call("GET", QStringLiteral("/nothing")).status, 404);
}

} // namespace
} // namespace corvanta::account::testing
