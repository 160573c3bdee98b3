#include "account/AuthStore.h"

#include "ClientFixture.h"

#include <QLoggingCategory>

#include <chrono>
#include <mutex>

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using testing::ClientFixture;
using testing::PendingTask;

const QByteArray kSession
    = R"({"code":0,"message":"ok","data":{"tokens":{"accessToken":"acc-1","refreshToken":"ref-1"},
    "user":{"nickname":"","phoneMasked":"138****8000"}}})";

QString kNetworkMessage()
{
    return QString::fromUtf8(ApiClient::kNetworkFailure);
}

class AuthStoreTest : public ClientFixture {
protected:
    [[nodiscard]] QString storedAccess() const
    {
        return tokens.read(QString::fromLatin1(TokenStorage::kAccessTokenKey));
    }
    [[nodiscard]] QString storedRefresh() const
    {
        return tokens.read(QString::fromLatin1(TokenStorage::kRefreshTokenKey));
    }

    void SetUp() override
    {
        ClientFixture::SetUp();
        store = std::make_unique<AuthStore>(*client, tokens);
    }

    std::unique_ptr<AuthStore> store;
    AuthStore& auth() { return *store; }
};

TEST_F(AuthStoreTest, StartsEmptyAndDerivesItsValues)
{
    EXPECT_EQ(auth().status(), QStringLiteral("idle"));
    EXPECT_FALSE(auth().isLoggedIn());
    EXPECT_FALSE(auth().hasError());
    EXPECT_EQ(auth().displayName(), QStringLiteral("科梵达用户"));

    tokens.save(QStringLiteral("acc"), QStringLiteral("ref"));
    auth().restoreFromStorage();
    EXPECT_EQ(auth().status(), QStringLiteral("ready"));
    EXPECT_TRUE(auth().isLoggedIn());
    EXPECT_EQ(auth().refreshToken(), QStringLiteral("ref"));
    EXPECT_FALSE(auth().user().has_value());

    tokens.clear();
    auth().restoreFromStorage();
    EXPECT_EQ(auth().status(), QStringLiteral("idle"));
    EXPECT_FALSE(auth().isLoggedIn());
}

TEST_F(AuthStoreTest, LoginSendsTheTrimmedPhoneAndKeepsTheSession)
{
    server.enqueue(ScriptedResponse::json(200, kSession));
    auth().setLastError(QStringLiteral("旧的错误"));
    PendingTask call(auth().login(QStringLiteral("  13800138000 "), QStringLiteral(" pass word ")));
    EXPECT_EQ(auth().status(), QStringLiteral("busy"));
    EXPECT_FALSE(auth().hasError());
    ASSERT_TRUE(call.finish());
    EXPECT_FALSE(call.state().error.has_value());
    EXPECT_EQ(server.requests().at(0).target, "/api/v1/auth/login");
    EXPECT_EQ(QJsonDocument::fromJson(server.requests().at(0).body).object(),
        (QJsonObject {{"phone", "13800138000"}, {"password", " pass word "}}));
    EXPECT_EQ(auth().status(), QStringLiteral("ready"));
    EXPECT_TRUE(auth().isLoggedIn());
    EXPECT_EQ(auth().displayName(), QStringLiteral("138****8000"));
    EXPECT_EQ(storedAccess(), QStringLiteral("acc-1"));
    EXPECT_EQ(storedRefresh(), QStringLiteral("ref-1"));
    EXPECT_EQ(keychain->accessToken, QStringLiteral("acc-1"));
}

TEST_F(AuthStoreTest, FailuresLandInLastErrorAndArePassedOn)
{
    struct Case {
        bool registration;
        ScriptedResponse response;
        QString message;
    };
    const Case cases[] = {
        {false, ScriptedResponse::json(200, envelope(1001, "手机号或密码错误")),
            QStringLiteral("手机号或密码错误")},
        {true, ScriptedResponse::json(409, envelope(1002, "该手机号已注册")),
            QStringLiteral("该手机号已注册")},
        {false, ScriptedResponse::withMode(ScriptedResponse::Mode::Stall), kNetworkMessage()},
        // A success without tokens is not a session.
        {false, ScriptedResponse::json(200, envelope(0, "ok", R"({"user":{}})")),
            QStringLiteral("登录失败，请稍后重试")},
        {true, ScriptedResponse::json(200, envelope(0, "ok", R"({"tokens":{"accessToken":""}})")),
            QStringLiteral("注册失败，请稍后重试")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        server.enqueue(c.response);
        PendingTask call(c.registration
                ? auth().registerAccount(
                    QStringLiteral("13800138000"), QStringLiteral("123456"), QStringLiteral(" 小科 "))
                : auth().login(QStringLiteral("13800138000"), QStringLiteral("123456")));
        if (c.response.mode == ScriptedResponse::Mode::Stall) {
            ASSERT_TRUE(QTest::qWaitFor([this] { return server.requests().size() == 3; }, 5000));
            time.advance(15s);
        }
        ASSERT_TRUE(call.finish());
        EXPECT_TRUE(call.state().error.has_value() || !call.state().otherFailure.isEmpty());
        EXPECT_EQ(auth().lastError(), c.message);
        EXPECT_EQ(auth().status(), QStringLiteral("idle"));
        EXPECT_TRUE(storedAccess().isEmpty());
    }
    EXPECT_EQ(
        QJsonDocument::fromJson(server.requests().at(1).body)["nickname"].toString(), QStringLiteral("小科"));

    // A failed attempt while a session is held leaves the session in place.
    tokens.save(QStringLiteral("held"), QStringLiteral("held-r"));
    auth().restoreFromStorage();
    server.enqueue(ScriptedResponse::json(500, ""));
    PendingTask call(auth().login(QStringLiteral("13800138000"), QStringLiteral("123456")));
    ASSERT_TRUE(call.finish());
    EXPECT_EQ(auth().status(), QStringLiteral("ready"));
    EXPECT_EQ(auth().lastError(), QStringLiteral("请求失败（500）"));
}

TEST_F(AuthStoreTest, EnsureProfileLoadsTheUserOrEndsTheSession)
{
    struct Case {
        ScriptedResponse response;
        bool keepsSession;
        bool keepsStorage;
    };
    const Case cases[] = {
        {ScriptedResponse::json(200, envelope(0, "ok", R"({"nickname":"小科","phoneMasked":"138****8000"})")),
            true, true},
        {ScriptedResponse::json(500, ""), false, true},
        {ScriptedResponse::json(200, envelope(0, "ok", "3")), false, true},
        {ScriptedResponse::json(401, envelope(401, "登录已过期")), false, false},
    };
    for (const auto& c : cases) {
        tokens.save(QStringLiteral("acc"), QStringLiteral("ref"));
        auth().restoreFromStorage();
        server.enqueue(c.response);
        ASSERT_TRUE(PendingTask(auth().ensureProfile()).finish());
        EXPECT_EQ(auth().isLoggedIn(), c.keepsSession);
        EXPECT_EQ(auth().user().has_value(), c.keepsSession);
        EXPECT_EQ(auth().accessToken().isEmpty(), !c.keepsSession);
        EXPECT_EQ(storedAccess().isEmpty(), !c.keepsStorage);
    }
    EXPECT_EQ(server.requests().back().headers.value("authorization"), "Bearer acc");

    // Without a token nothing is asked.
    tokens.clear();
    auth().restoreFromStorage();
    const auto asked = server.requests().size();
    ASSERT_TRUE(PendingTask(auth().ensureProfile()).finish());
    EXPECT_EQ(server.requests().size(), asked);
}

TEST_F(AuthStoreTest, AProfileAnswerArrivingAfterLogoutIsDropped)
{
    tokens.save(QStringLiteral("acc"), QStringLiteral("ref"));
    auth().restoreFromStorage();
    ScriptedResponse late = ScriptedResponse::json(200, envelope(0, "ok", R"({"nickname":"小科"})"));
    late.delay = 200ms;
    server.enqueue(late);
    server.enqueue(ScriptedResponse::json(200, envelope(0, "ok")));
    PendingTask profile(auth().ensureProfile());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !server.requests().empty(); }, 5000));
    PendingTask logout(auth().logout());
    ASSERT_TRUE(profile.finish());
    ASSERT_TRUE(logout.finish());
    EXPECT_FALSE(auth().isLoggedIn());
    EXPECT_FALSE(auth().user().has_value());
    EXPECT_EQ(auth().status(), QStringLiteral("idle"));
}

TEST_F(AuthStoreTest, LogoutIsLocalFirstAndNeverFails)
{
    server.enqueue(ScriptedResponse::json(200, kSession));
    ASSERT_TRUE(PendingTask(auth().login(QStringLiteral("13800138000"), QStringLiteral("123456"))).finish());
    auth().setLastError(QStringLiteral("x"));
    server.enqueue(ScriptedResponse::withMode(ScriptedResponse::Mode::Stall));
    PendingTask call(auth().logout());
    // Signed out before the service has answered.
    EXPECT_FALSE(auth().isLoggedIn());
    EXPECT_EQ(auth().status(), QStringLiteral("idle"));
    EXPECT_FALSE(auth().hasError());
    EXPECT_TRUE(storedAccess().isEmpty());
    EXPECT_TRUE(keychain->refreshToken.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.requests().size() == 2; }, 5000));
    EXPECT_EQ(server.requests()[1].target, "/api/v1/auth/logout");
    EXPECT_EQ(server.requests()[1].body, R"({"refreshToken":"ref-1"})");
    time.advance(15s);
    ASSERT_TRUE(call.finish());
    EXPECT_FALSE(call.state().error.has_value());

    // With the service unreachable, and the refresh token only in storage.
    ApiClient unreachableClient(ApiClient::Options {QStringLiteral("http://127.0.0.1:1")}, tokens, time);
    AuthStore offline(unreachableClient, tokens);
    tokens.save(QStringLiteral("a2"), QStringLiteral("r2"));
    PendingTask unreachable(offline.logout());
    ASSERT_TRUE(unreachable.finish());
    EXPECT_FALSE(unreachable.state().error.has_value());
    EXPECT_TRUE(storedRefresh().isEmpty());

    // Nothing held: nothing sent.
    const auto sent = server.requests().size();
    ASSERT_TRUE(PendingTask(auth().logout()).finish());
    EXPECT_EQ(server.requests().size(), sent);
}

TEST_F(AuthStoreTest, UpdateNicknameReplacesTheUser)
{
    server.enqueue(ScriptedResponse::json(200, kSession));
    ASSERT_TRUE(PendingTask(auth().login(QStringLiteral("13800138000"), QStringLiteral("123456"))).finish());
    server.enqueue(ScriptedResponse::json(
        200, envelope(0, "ok", R"({"nickname":"新名字","phoneMasked":"138****8000"})")));
    ASSERT_TRUE(PendingTask(auth().updateNickname(QStringLiteral("新名字"))).finish());
    EXPECT_EQ(server.requests().back().method, "PATCH");
    EXPECT_EQ(auth().displayName(), QStringLiteral("新名字"));

    server.enqueue(ScriptedResponse::json(400, envelope(2, "昵称过长")));
    const auto failed = PendingTask(auth().updateNickname(QStringLiteral("x")));
    ASSERT_TRUE(failed.finish());
    ASSERT_TRUE(failed.state().error.has_value());
    EXPECT_EQ(failed.state().error->message(), QStringLiteral("昵称过长"));
    EXPECT_EQ(auth().displayName(), QStringLiteral("新名字"));
}

std::mutex capturedMutex;
QStringList captured;

void capture(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    const std::lock_guard lock(capturedMutex);
    captured << QString::fromLatin1(context.category) + QLatin1Char(' ') + message;
}

TEST_F(AuthStoreTest, PasswordsNeverReachTheLog)
{
    const auto password = QStringLiteral("Pw-9c1f7e-secret");
    QLoggingCategory::setFilterRules(QStringLiteral("corvanta.*=true\nqt.network.*=true"));
    const auto previous = qInstallMessageHandler(capture);
    server.enqueue(ScriptedResponse::json(200, envelope(1001, "手机号或密码错误")));
    server.enqueue(ScriptedResponse::json(200, envelope(0, "ok", R"({"user":{}})")));
    server.enqueue(ScriptedResponse::json(200, kSession));
    for (int i = 0; i < 2; ++i)
        PendingTask(auth().login(QStringLiteral("13800138000"), password)).finish();
    PendingTask(auth().registerAccount(QStringLiteral("13800138000"), password, {})).finish();
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules({});
    EXPECT_FALSE(captured.isEmpty()) << "the client logs nothing at all";
    for (const auto& line : captured) {
        EXPECT_FALSE(line.contains(password)) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("acc-1"))) << line.toStdString();
    }
}

} // namespace
} // namespace corvanta
