/*
 * Drives the account endpoints with invalid, malformed and hostile input, and checks each
 * refusal's status, envelope and message. It then checks that nothing reached the database.
 * Validation tests share one harness and compare row counts read straight from its SQLite file.
 * The limit test shows the boundary values are accepted. The last test shows SQL metacharacters in
 * nicknames and passwords come back unchanged, while such a phone is refused before any storage.
 */
#include "AccountServerHarness.h"

#include <gtest/gtest.h>

namespace corvanta::account::testing {
namespace {

const QString kRegister = QStringLiteral("/api/v1/auth/register");
const QString kLogin = QStringLiteral("/api/v1/auth/login");
const QString kLogout = QStringLiteral("/api/v1/auth/logout");
const QString kMe = QStringLiteral("/api/v1/me");

// Concatenates `unit` `count` times, giving an empty string for zero or less. "字" is three UTF-8
// bytes, so 21 repeats make 63 bytes but 21 characters.
std::string repeat(const std::string& unit, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += unit;
    return out;
}

TEST(AccountInput, RegistrationAndLoginApplyThePagesRules)
{
    // `path` points at one of the endpoint constants so one table can mix register and login
    // cases. `message` is the exact text the envelope must carry.
    struct Case {
        const char* name;
        const QString* path;
        Json body;
        const char* message;
    };
    const std::string twentyOne = repeat("字", 21);
    // The phone cases show the accepted form: exactly 11 ASCII digits, starting with 1, with a
    // second digit other than 2. The " 123 " case shows password spaces count toward the 6
    // minimum. The two ordering cases fix the checks as nickname, then phone, then password.
    const Case cases[] = {
        {"second digit 2", &kRegister, {{"phone", "12812345678"}, {"password", "secret"}},
            "请输入正确的手机号"},
        {"10 digits", &kRegister, {{"phone", "1381234567"}, {"password", "secret"}}, "请输入正确的手机号"},
        {"12 digits", &kRegister, {{"phone", "138123456789"}, {"password", "secret"}}, "请输入正确的手机号"},
        {"not starting with 1", &kRegister, {{"phone", "23812345678"}, {"password", "secret"}},
            "请输入正确的手机号"},
        {"letters", &kRegister, {{"phone", "1381234567a"}, {"password", "secret"}}, "请输入正确的手机号"},
        {"full-width digits", &kRegister, {{"phone", "１３８１２３４５６７８"}, {"password", "secret"}},
            "请输入正确的手机号"},
        {"phone missing", &kRegister, {{"password", "secret"}}, "请输入正确的手机号"},
        {"password of 5", &kRegister, {{"phone", "13812345678"}, {"password", "12345"}}, "密码至少 6 位"},
        {"password of 5 with spaces counted", &kRegister, {{"phone", "13812345678"}, {"password", " 123 "}},
            "密码至少 6 位"},
        {"password of 65", &kRegister, {{"phone", "13812345678"}, {"password", repeat("p", 65)}},
            "密码最长 64 位"},
        {"nickname of 21", &kRegister,
            {{"phone", "13812345678"}, {"password", "secret"}, {"nickname", twentyOne}},
            "昵称最长 20 个字符"},
        {"nickname checked before phone", &kRegister,
            {{"phone", "bad"}, {"password", "1"}, {"nickname", twentyOne}}, "昵称最长 20 个字符"},
        {"phone checked before password", &kRegister, {{"phone", "bad"}, {"password", "1"}},
            "请输入正确的手机号"},
        {"control character in nickname", &kRegister,
            {{"phone", "13812345678"}, {"password", "secret"}, {"nickname", "a\u0007b"}},
            "昵称不能包含控制字符"},
        {"login bad phone", &kLogin, {{"phone", "1381234567"}, {"password", "secret"}}, "请输入正确的手机号"},
        {"login empty password", &kLogin, {{"phone", "13812345678"}, {"password", ""}}, "请输入密码"},
    };
    // Every case must be refused, so one harness serves them all and both tables must end empty.
    AccountServerHarness server;
    for (const Case& c : cases) {
        const Reply reply = server.post(*c.path, c.body);
        EXPECT_EQ(reply.status, 400) << c.name;
        EXPECT_TRUE(reply.isEnvelope()) << c.name << ": " << reply.raw.toStdString();
        EXPECT_EQ(reply.message(), c.message) << c.name;
    }
    // `rowCount` opens its own SQLite connection to the harness file, bypassing the API.
    EXPECT_EQ(server.rowCount(QStringLiteral("users")), 0);
    EXPECT_EQ(server.rowCount(QStringLiteral("sessions")), 0);
}

TEST(AccountInput, LimitsAreInclusiveAndSpacesAroundNicknameDoNotCount)
{
    AccountServerHarness server;
    // 64 password characters and 20 nickname characters are both accepted, so the limits are
    // inclusive. The nickname is sent as 24 characters with two spaces on each side and comes back
    // as the 20 characters. Trimming must therefore happen before the length check.
    const Reply longest = server.registerUser("13912345678", repeat("p", 64), "  " + repeat("字", 20) + "  ");
    ASSERT_EQ(longest.status, 200) << longest.raw.toStdString();
    EXPECT_EQ(longest.body["data"]["user"]["nickname"], repeat("字", 20));
    // An empty nickname is accepted, and a phone whose second digit is 3 is valid.
    EXPECT_EQ(server.registerUser("13012345678", "123456", "").status, 200);
    EXPECT_EQ(server.login("13012345678", "123456").status, 200);
}

TEST(AccountInput, HostileRequestsGetAnEnvelopeAndStoreNothing)
{
    AccountServerHarness server;
    ASSERT_EQ(server.registerUser("13812345678", "secret-1", "原名").status, 200);
    const QString access = QString::fromStdString(
        server.login("13812345678", "secret-1").body["data"]["tokens"]["accessToken"]);
    // Baseline counts after one registration and one login. Every case below must leave them
    // unchanged.
    const int users = server.rowCount(QStringLiteral("users"));
    const int sessions = server.rowCount(QStringLiteral("sessions"));

    struct Case {
        const char* name;
        QByteArray method;
        QString path;
        std::optional<QByteArray> body;
        int status;
    };
    // A 64 KiB password inside otherwise valid JSON must be refused with 413, not parsed.
    const QByteArray oversized
        = R"({"phone":"13912345678","password":")" + QByteArray(qsizetype {64} * 1024, 'x') + R"("})";
    // 20000 nested arrays (40000 bytes) must come back as a 400 envelope rather than exhausting
    // the parser.
    const QByteArray deep = QByteArray(20000, '[') + QByteArray(20000, ']');
    // The 400 cases cover bodies that are not a JSON object and fields of the wrong type. 404
    // shows paths match exactly, with case and any trailing slash counted. 405 covers known paths
    // with an unsupported method, including the lower-case "post".
    const Case cases[] = {
        {"truncated JSON", "POST", kRegister, R"({"phone":"13912345678","password":)", 400},
        {"not JSON", "POST", kLogin, "phone=13912345678&password=secret", 400},
        {"empty body", "POST", kRegister, "", 400},
        {"JSON array", "POST", kRegister, R"(["13912345678","secret"])", 400},
        {"JSON string", "POST", kLogin, R"("13912345678")", 400},
        {"deeply nested", "POST", kRegister, deep, 400},
        {"invalid UTF-8", "POST", kRegister, "{\"phone\":\"13912345678\",\"password\":\"se\xff\xfe\"}", 400},
        {"phone as number", "POST", kRegister, R"({"phone":13912345678,"password":"secret"})", 400},
        {"password as array", "POST", kRegister, R"({"phone":"13912345678","password":["secret"]})", 400},
        {"nickname as object", "POST", kRegister,
            R"({"phone":"13912345678","password":"secret","nickname":{}})", 400},
        {"password as bool", "POST", kLogin, R"({"phone":"13812345678","password":true})", 400},
        {"refresh token as number", "POST", kLogout, R"({"refreshToken":1})", 400},
        {"refresh token missing", "POST", kLogout, "{}", 400},
        {"oversized body", "POST", kRegister, oversized, 413},
        {"unknown path", "POST", QStringLiteral("/api/v1/auth/delete"), "{}", 404},
        {"path with trailing slash", "GET", QStringLiteral("/api/v1/me/"), std::nullopt, 404},
        {"path in other case", "GET", QStringLiteral("/api/v1/ME"), std::nullopt, 404},
        {"root", "GET", QStringLiteral("/"), std::nullopt, 404},
        {"GET on login", "GET", kLogin, std::nullopt, 405},
        {"DELETE on me", "DELETE", kMe, std::nullopt, 405},
        {"PUT on register", "PUT", kRegister, R"({"phone":"13912345678","password":"secret"})", 405},
        {"lower-case method", "post", kRegister, R"({"phone":"13912345678","password":"secret"})", 405},
    };
    for (const Case& c : cases) {
        // A body is sent only when the case has one. Even 404, 405 and 413 answers must be
        // well-formed envelopes.
        const Reply reply = server.call(c.method, c.path, c.body);
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.raw.toStdString();
        EXPECT_TRUE(reply.isEnvelope()) << c.name << ": " << reply.raw.toStdString();
    }
    // A nickname of the wrong type is a 400, and a missing nickname has its own message naming the
    // field.
    const Reply badNickname = server.call("PATCH", kMe, QByteArray(R"({"nickname":["x"]})"), access);
    EXPECT_EQ(badNickname.status, 400);
    EXPECT_EQ(server.call("PATCH", kMe, QByteArray("{}"), access).message(), "请求参数不完整：缺少 nickname");

    EXPECT_EQ(server.rowCount(QStringLiteral("users")), users);
    EXPECT_EQ(server.rowCount(QStringLiteral("sessions")), sessions);
    // The refused PATCH requests left the stored nickname as registered.
    EXPECT_EQ(server.call("GET", kMe, std::nullopt, access).body["data"]["nickname"], "原名");
}

TEST(AccountInput, SqlMetacharactersAreStoredVerbatimAndHarmless)
{
    AccountServerHarness server;
    // The five nicknames carry quotes, comment markers, LIKE wildcards and placeholder syntax.
    // Each is registered under phone 1381234567 followed by its index.
    const std::string nicknames[]
        = {"');DROP TABLE users;", R"(" OR "1"="1)", "x' OR '1'='1", R"(%_\;--/*)", "$1 ?; ::text"};
    const std::string password = "'; DELETE FROM sessions; --";
    std::vector<QString> tokens;
    for (int i = 0; i < 5; ++i) {
        const std::string phone = "1381234567" + std::to_string(i);
        const Reply registered = server.registerUser(phone, password, nicknames[i]);
        ASSERT_EQ(registered.status, 200) << nicknames[i] << ": " << registered.raw.toStdString();
        EXPECT_EQ(registered.body["data"]["user"]["nickname"], nicknames[i]);
        const Reply loggedIn = server.login(phone, password);
        ASSERT_EQ(loggedIn.status, 200) << phone;
        tokens.push_back(QString::fromStdString(loggedIn.body["data"]["tokens"]["accessToken"]));
    }
    // A phone made of metacharacters never reaches the database.
    EXPECT_EQ(server.login("1' OR '1'='1", password).status, 400);
    EXPECT_EQ(server.registerUser("13812345670' --", password, "").status, 400);

    // Only the first account is renamed, and the loop checks that the other four nicknames are
    // untouched.
    const Reply renamed = server.call("PATCH", kMe,
        QByteArray::fromStdString(Json {{"nickname", "'; UPDATE users SET"}}.dump()), tokens[0]);
    EXPECT_EQ(renamed.body["data"]["nickname"], "'; UPDATE users SET");
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(server.call("GET", kMe, std::nullopt, tokens[static_cast<std::size_t>(i)])
                      .body["data"]["nickname"],
            nicknames[i]);
    EXPECT_EQ(server.rowCount(QStringLiteral("users")), 5);
    // Each account has a session from registering and another from logging in: 5 users give 10
    // sessions.
    EXPECT_EQ(server.rowCount(QStringLiteral("sessions")), 10);
}

} // namespace
} // namespace corvanta::account::testing
