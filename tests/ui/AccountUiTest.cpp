/*
 * Tests the personal page and the login and registration pages over the app's real services,
 * talking to a ScriptedHttpServer on loopback so each test chooses what the service answers,
 * delays or never answers. SetUp gives the server a default handler, and tests add queued
 * responses or replace the handler before acting. The fixture's in-memory keychain is preloaded
 * with tokens, or marked unavailable or unwritable, before start to set the starting session. Each
 * test checks both what the pages show and server.requests(), the record of what the app actually
 * sent.
 */
#include "AccessibleDriver.h"
#include "AccountPagesFixture.h"
#include "ScriptedHttpServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// The answer for login and registration: a token pair plus the user the page shows; acc-1 is what
// tests later expect in the keychain.
const QByteArray kSession
    = R"({"code":0,"message":"成功","data":{"tokens":{"accessToken":"acc-1","refreshToken":"ref-1"},
    "user":{"nickname":"小科","phoneMasked":"138****8000"}}})";
// The answer to the profile request a signed-in page makes when it opens.
const QByteArray kProfile
    = R"({"code":0,"message":"成功","data":{"nickname":"小科","phoneMasked":"138****8000"}})";
const QByteArray kDone = R"({"code":0,"message":"成功","data":null})";

/// The account pages over the real services, talking to a scripted service on loopback.
class AccountUiTest : public AccountPagesFixture {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp stops the test before its body runs, so no test talks to a
        // server that is not listening.
        ASSERT_TRUE(server.listen());
        // Targets are matched exactly, so only these two paths get special answers; every other
        // request, login and register included, gets kSession.
        server.setHandler([](const RecordedRequest& request) {
            if (request.target == "/api/v1/me")
                return ScriptedResponse::json(200, kProfile);
            if (request.target == "/api/v1/auth/logout")
                return ScriptedResponse::json(200, kDone);
            return ScriptedResponse::json(200, kSession);
        });
    }

    AppHarness& start(const QString& address, AppHarness::Setup setup = {})
    {
        // The server's base URL becomes the app's API base, so all API calls land on this loopback
        // server.
        return startAt(address, server.baseUrl().toString(), std::move(setup));
    }

    // Writes one training record through the app's records service and waits up to 10 s for the
    // save to complete, so later page visits see it.
    void saveRecord(std::int64_t completedAt, double durationMs, const char* id)
    {
        const Json record
            = {{"schemaVersion", 2}, {"id", id}, {"gameId", "target-reach"}, {"gameName", "四方挥腕挑战"},
                {"completedAt", completedAt}, {"result", {{"durationMs", durationMs}}},
                {"motionProfile", nullptr}, {"gameConfig", Json::object()}, {"device", nullptr}};
        bool done = false;
        // The lambda runs when the save task completes; the shell serves as the context object for
        // the connection.
        QCoro::connect(app->services().records().save(record), &app->ui().shell(), [&done] { done = true; });
        // A fatal assertion in a void helper returns only from the helper, so the calling test
        // keeps running after a timeout.
        ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 10000));
    }

    ScriptedHttpServer server;
};

TEST_F(AccountUiTest, AGuestSeesLocalModeAndEveryEntry)
{
    start(QStringLiteral("/mine"));
    ASSERT_TRUE(waitFor([this] { return !mine().loading(); }));
    EXPECT_EQ(app->text(QStringLiteral("mineStatusTag")), QStringLiteral("本地模式"));
    EXPECT_EQ(app->text(QStringLiteral("mineNameTag")), QStringLiteral("未登录"));
    EXPECT_EQ(app->text(QStringLiteral("mineHeroNote")),
        QStringLiteral("当前为本地模式：注册/登录后支持云端同步训练数据与订单、上门服务。"));
    EXPECT_EQ(app->text(QStringLiteral("mineAccountTitle")), QStringLiteral("登录科梵达"));
    EXPECT_TRUE(app->isShown(QStringLiteral("mineLogin")));
    EXPECT_TRUE(app->isShown(QStringLiteral("mineRegister")));
    EXPECT_FALSE(app->isShown(QStringLiteral("mineLogout")));
    EXPECT_FALSE(app->isShown(QStringLiteral("mineKeychainNote")));
    EXPECT_EQ(app->text(QStringLiteral("mineStatusLine")),
        QStringLiteral("暂无训练记录：完成一次训练后，这里会自动汇总统计。"));
    EXPECT_EQ(app->text(QStringLiteral("minePending")), QStringLiteral("待上报 0 条"));
    EXPECT_EQ(
        app->text(QStringLiteral("mineFooter")), QStringLiteral("科梵达 Corvanta · 0.1.3 · 内部验证版"));
    app->saveScreenshot(QStringLiteral("mine-guest"));

    AccessibleDriver tree(app->window());
    EXPECT_TRUE(tree.has(QStringLiteral("我的功能入口"), QAccessible::List));
    // Each pair is an entry's accessible name and the route pressing it must open.
    const std::pair<const char*, const char*> entries[] = {{"训练数据历史", "/mine/history"},
        {"训练进展", "/mine/progress"}, {"我的设备", "/devices"}, {"我的订单", "/mine/orders"},
        {"课程打卡", "/courses"}, {"更新设置", "/mine/settings"}, {"免责声明与隐私", "/mine/disclaimer"}};
    // Every entry is pressed from a freshly opened page with a fresh driver, because the previous
    // press navigated away and the tree changed.
    for (const auto& [title, target] : entries) {
        app->navigate(QStringLiteral("/mine"));
        waitFor([this] { return !mine().loading(); });
        ASSERT_TRUE(AccessibleDriver(app->window()).press(QString::fromUtf8(title), QAccessible::ListItem))
            << title;
        app->advance(0ms);
        EXPECT_EQ(path(), QString::fromUtf8(target)) << title;
    }
    // A guest's page must not contact the service at all, across the first load and every return
    // to the page.
    EXPECT_TRUE(server.requests().empty()) << "a guest's page asked the service";
}

TEST_F(AccountUiTest, StatisticsComeFromTheLocalRecords)
{
    start(QStringLiteral("/devices"));
    const auto now = app->time().nowMs();
    // Worked example: 60 × 60'000 = 3,600,000 ms today plus 30 × 60'000 = 1,800,000 ms three days
    // earlier gives 2 records, 1 hour 30 minutes in total, and 1 today.
    saveRecord(now, 60 * 60'000, "today-1");
    // 3 × 86'400'000 ms is three days; the LL suffix makes the arithmetic 64-bit, like now.
    saveRecord(now - 3 * 86'400'000LL, 30 * 60'000, "older-1");
    app->navigate(QStringLiteral("/mine"));
    ASSERT_TRUE(waitFor([this] { return !mine().loading(); }));
    EXPECT_EQ(app->text(QStringLiteral("mineCountValue")), QStringLiteral("2"));
    EXPECT_EQ(app->text(QStringLiteral("mineDurationValue")), QStringLiteral("1 小时 30 分钟"));
    EXPECT_EQ(app->text(QStringLiteral("mineTodayValue")), QStringLiteral("1"));
    // The status line appears only while there are no records, as the guest test shows.
    EXPECT_FALSE(app->isShown(QStringLiteral("mineStatusLine")));
}

TEST_F(AccountUiTest, SigningInFromThePersonalPageComesBackSignedIn)
{
    start(QStringLiteral("/mine"));
    waitFor([this] { return !mine().loading(); });
    app->click(QStringLiteral("mineLogin"));
    EXPECT_EQ(app->ui().shell().routePath(), QStringLiteral("/auth/login"));
    EXPECT_TRUE(app->ui().shell().hideChrome());
    EXPECT_FALSE(app->isShown(QStringLiteral("appTabBar")));

    // Rules are checked before anything is sent.
    app->click(QStringLiteral("loginSubmit"));
    // An empty form fails on the phone rule first; the password rule is reported only once the
    // phone passes, and neither failure sends anything.
    EXPECT_EQ(app->text(QStringLiteral("authError")), QStringLiteral("请输入正确的手机号"));
    type(QStringLiteral("loginPhoneInput"), QStringLiteral("13800138000"));
    app->click(QStringLiteral("loginSubmit"));
    EXPECT_EQ(app->text(QStringLiteral("authError")), QStringLiteral("请输入密码"));
    EXPECT_TRUE(server.requests().empty());

    // The 300 ms delay keeps the login in flight long enough to observe the busy label and the
    // disabled button.
    ScriptedResponse slow = ScriptedResponse::json(200, kSession);
    slow.delay = 300ms;
    server.enqueue(slow);
    type(QStringLiteral("loginPasswordInput"), QStringLiteral("secret-1"));
    app->pressKey(Qt::Key_Return);
    EXPECT_FALSE(app->isShown(QStringLiteral("authError")));
    EXPECT_EQ(app->text(QStringLiteral("loginSubmit")), QStringLiteral("登录中…"));
    EXPECT_FALSE(app->item(QStringLiteral("loginSubmit"))->isEnabled());
    // A second submit while one runs is ignored.
    app->ui().shell().login()->submit(QStringLiteral("13800138000"), QStringLiteral("secret-1"));

    ASSERT_TRUE(waitFor([this] { return path() == QStringLiteral("/mine"); }));
    ASSERT_TRUE(waitFor([this] { return mine().loggedIn(); }));
    // The body is compared as exact text, so key order and spacing are part of what is checked.
    EXPECT_EQ(server.requests().front().body, R"({"password":"secret-1","phone":"13800138000"})");
    EXPECT_EQ(app->text(QStringLiteral("mineStatusTag")), QStringLiteral("已登录"));
    EXPECT_EQ(app->text(QStringLiteral("mineNameTag")), QStringLiteral("小科"));
    EXPECT_EQ(app->text(QStringLiteral("mineAccountLine")),
        QStringLiteral("手机号：138****8000 · 训练数据将随登录账号同步云端"));
    EXPECT_EQ(
        app->text(QStringLiteral("mineHeroNote")), QStringLiteral("欢迎回来：小科 · 云端同步与订单服务可用"));
    EXPECT_EQ(keychain->accessToken, QStringLiteral("acc-1"));
    // Exactly one login request proves the second submit made while the first was running sent
    // nothing.
    int logins = 0;
    for (const auto& request : server.requests())
        logins += request.target == "/api/v1/auth/login" ? 1 : 0;
    EXPECT_EQ(logins, 1);
    app->saveScreenshot(QStringLiteral("mine-signed-in"));

    // The login page was replaced: going back does not land on it again.
    app->ui().shell().back();
    app->advance(0ms);
    EXPECT_NE(path(), QStringLiteral("/auth/login"));
}

TEST_F(AccountUiTest, LogoutAsksFirstAndSignsOutEvenIfTheServiceIsGone)
{
    // Preloaded tokens make the app start signed in; its first request, the profile, must carry
    // the access token as a bearer header.
    keychain->accessToken = QStringLiteral("acc-1");
    keychain->refreshToken = QStringLiteral("ref-1");
    start(QStringLiteral("/mine"));
    ASSERT_TRUE(
        waitFor([this] { return mine().loggedIn() && mine().displayName() == QStringLiteral("小科"); }));
    EXPECT_EQ(server.requests().front().headers.value("authorization"), "Bearer acc-1");

    app->click(QStringLiteral("mineLogout"));
    ASSERT_TRUE(app->isShown(QStringLiteral("logoutQuestion")));
    EXPECT_EQ(
        app->text(QStringLiteral("confirmQuestion")), QStringLiteral("确认退出登录？本机训练记录仍会保留。"));
    // Escape dismisses the question and leaves the session as it was.
    app->pressKey(Qt::Key_Escape);
    EXPECT_FALSE(app->isShown(QStringLiteral("logoutQuestion")));
    EXPECT_TRUE(mine().loggedIn());

    // From here the server never answers, so the logout below cannot rely on the service
    // responding.
    server.setHandler(
        [](const RecordedRequest&) { return ScriptedResponse::withMode(ScriptedResponse::Mode::Stall); });
    app->click(QStringLiteral("mineLogout"));
    app->click(QStringLiteral("confirmAccept"));
    // Signing out happens locally and at once, before the service has answered.
    EXPECT_FALSE(mine().loggedIn());
    EXPECT_EQ(app->text(QStringLiteral("mineStatusTag")), QStringLiteral("本地模式"));
    EXPECT_TRUE(keychain->accessToken.isEmpty());
    // The two requests are the initial profile and the logout, which carries the refresh token.
    ASSERT_TRUE(waitFor([this] { return server.requests().size() == 2; }));
    EXPECT_EQ(server.requests().back().body, R"({"refreshToken":"ref-1"})");
    // Moving the clock 15 s past the unanswered logout must not bring the session back.
    app->advance(15s);
    EXPECT_FALSE(mine().loggedIn());
}

TEST_F(AccountUiTest, RegistrationChecksItsRulesInOrderAndFollowsTheRedirect)
{
    start(QStringLiteral("/auth/register?redirect=/games"));
    EXPECT_TRUE(app->ui().shell().hideChrome());
    // The nickname has surrounding spaces; the body checked at the end expects it trimmed.
    type(QStringLiteral("registerNicknameInput"), QStringLiteral(" 小科 "));
    type(QStringLiteral("registerPhoneInput"), QStringLiteral("12800138000"));
    app->click(QStringLiteral("registerSubmit"));
    EXPECT_EQ(app->text(QStringLiteral("authError")), QStringLiteral("请输入正确的手机号"));
    type(QStringLiteral("registerPhoneInput"), QStringLiteral("13800138000"));
    // Five characters fail the length rule; the six-character password below passes it.
    type(QStringLiteral("registerPasswordInput"), QStringLiteral("12345"));
    app->click(QStringLiteral("registerSubmit"));
    EXPECT_EQ(app->text(QStringLiteral("authError")), QStringLiteral("密码至少 6 位"));
    type(QStringLiteral("registerPasswordInput"), QStringLiteral("123456"));
    type(QStringLiteral("registerConfirmationInput"), QStringLiteral("123457"));
    app->click(QStringLiteral("registerSubmit"));
    EXPECT_EQ(app->text(QStringLiteral("authError")), QStringLiteral("两次输入的密码不一致"));
    // None of the three rule failures reached the service.
    EXPECT_TRUE(server.requests().empty());

    type(QStringLiteral("registerConfirmationInput"), QStringLiteral("123456"));
    app->click(QStringLiteral("registerSubmit"));
    ASSERT_TRUE(waitFor([this] { return path() == QStringLiteral("/games"); }));
    ASSERT_FALSE(server.requests().empty());
    EXPECT_EQ(server.requests().front().target, "/api/v1/auth/register");
    EXPECT_EQ(QJsonDocument::fromJson(server.requests().front().body).object(),
        (QJsonObject {{"nickname", "小科"}, {"phone", "13800138000"}, {"password", "123456"}}));
}

TEST_F(AccountUiTest, TheRedirectMustBeAPathOfThisApplication)
{
    start(QStringLiteral("/devices"));
    // Only a path beginning with a single slash is followed; a double-slash, relative,
    // absolute-URL or missing redirect all fall back to /mine.
    const std::pair<const char*, const char*> cases[]
        = {{"/auth/login?redirect=/games", "/games"}, {"/auth/login?redirect=//evil.example/mine", "/mine"},
            {"/auth/login?redirect=games", "/mine"}, {"/auth/login?redirect=https://evil.example", "/mine"},
            {"/auth/login", "/mine"}, {"/auth/register?redirect=/mine/history", "/mine/history"}};
    for (const auto& [address, target] : cases) {
        SCOPED_TRACE(address);
        // Each round starts without a session, so every submit performs a fresh sign-in.
        app->services().tokens().clear();
        app->navigate(QString::fromUtf8(address));
        // The route after navigation tells whether the login or the registration view model should
        // submit.
        if (path() == QStringLiteral("/auth/login"))
            app->ui().shell().login()->submit(QStringLiteral("13800138000"), QStringLiteral("secret-1"));
        else
            app->ui().shell().registration()->submit(
                {}, QStringLiteral("13800138000"), QStringLiteral("secret-1"), QStringLiteral("secret-1"));
        EXPECT_TRUE(waitFor([this, target] { return path() == QString::fromUtf8(target); }))
            << path().toStdString();
    }
}

TEST_F(AccountUiTest, ServiceFaultsEndInAMessageAndThePageStaysUsable)
{
    start(QStringLiteral("/auth/login"));
    struct Case {
        ScriptedResponse response;
        QString message;
        bool deadline;
    };
    // A stalled request, a service error with its own message, and a non-JSON gateway error, each
    // with the message the page must show.
    const Case cases[] = {
        {ScriptedResponse::withMode(ScriptedResponse::Mode::Stall),
            QStringLiteral("无法连接服务器，请确认网络或稍后重试"), true},
        {ScriptedResponse::json(400, R"({"code":400,"message":"手机号或密码错误","data":null})"),
            QStringLiteral("手机号或密码错误"), false},
        {ScriptedResponse::json(502, "<html>bad gateway</html>"), QStringLiteral("请求失败（502）"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        server.enqueue(c.response);
        // The request count before submitting lets the stalled case wait for its own request to
        // reach the server.
        const auto before = server.requests().size();
        app->ui().shell().login()->submit(QStringLiteral("13800138000"), QStringLiteral("secret-1"));
        if (c.deadline) {
            ASSERT_TRUE(waitFor([&] { return server.requests().size() > before; }));
            // For the stalled case the clock is moved 15 s only after the request has arrived, and
            // the connection message is expected after that.
            app->advance(15s);
        }
        ASSERT_TRUE(waitFor([this] { return !app->ui().shell().login()->submitting(); }));
        EXPECT_EQ(app->text(QStringLiteral("authError")), c.message);
        EXPECT_EQ(path(), QStringLiteral("/auth/login"));
        // The page stays usable: the button is enabled again and shows its normal label.
        EXPECT_TRUE(app->item(QStringLiteral("loginSubmit"))->isEnabled());
        EXPECT_EQ(app->text(QStringLiteral("loginSubmit")), QStringLiteral("登 录"));
    }
    app->saveScreenshot(QStringLiteral("login-error"));
}

TEST_F(AccountUiTest, WithoutAKeychainThePageSaysTheSessionEndsWithThisRun)
{
    // With no keychain available, the session is kept only in memory and the page says so.
    keychain->available = false;
    start(QStringLiteral("/mine"));
    waitFor([this] { return !mine().loading(); });
    ASSERT_TRUE(app->isShown(QStringLiteral("mineKeychainNote")));
    EXPECT_EQ(app->text(QStringLiteral("mineKeychainNote")),
        QStringLiteral("本机未提供系统钥匙串，登录状态仅在本次运行中保留。"));
}

TEST_F(AccountUiTest, AKeychainThatRefusesTheWriteCountsAsNoneUntilALaterLoginIsKept)
{
    // A keyring without a default collection answers reads and refuses every write.
    keychain->writable = false;
    start(QStringLiteral("/auth/login"));
    server.enqueue(ScriptedResponse::json(200, kSession));
    app->ui().shell().login()->submit(QStringLiteral("13800138000"), QStringLiteral("secret-1"));
    ASSERT_TRUE(waitFor([this] { return path() == QStringLiteral("/mine") && mine().loggedIn(); }));
    ASSERT_TRUE(waitFor([this] { return app->isShown(QStringLiteral("mineKeychainNote")); }));
    EXPECT_EQ(app->text(QStringLiteral("mineKeychainNote")),
        QStringLiteral("本机未提供系统钥匙串，登录状态仅在本次运行中保留。"));
    EXPECT_TRUE(keychain->accessToken.isEmpty());

    // The next login tries the keychain again; once it keeps the tokens the note goes.
    keychain->writable = true;
    // Saving a new pair through the token storage, as a later login would, now reaches the
    // keychain, and the note disappears.
    app->services().tokens().save(QStringLiteral("acc-2"), QStringLiteral("ref-2"));
    ASSERT_TRUE(waitFor([this] { return !app->isShown(QStringLiteral("mineKeychainNote")); }));
    EXPECT_EQ(keychain->accessToken, QStringLiteral("acc-2"));
}

TEST_F(AccountUiTest, TheLoginPageWorksFromTheKeyboardAndTheAccessibilityTree)
{
    start(QStringLiteral("/auth/login"));
    AccessibleDriver tree(app->window());
    EXPECT_TRUE(tree.has(QStringLiteral("登录科梵达")));
    EXPECT_TRUE(tree.has(QStringLiteral("手机号"), QAccessible::EditableText));
    EXPECT_TRUE(tree.has(QStringLiteral("密码"), QAccessible::EditableText));
    // The phone field has the focus; Tab leads through the form in reading order.
    app->typeText(QStringLiteral("13800138000"));
    app->pressKey(Qt::Key_Tab);
    app->typeText(QStringLiteral("secret-1"));
    app->pressKey(Qt::Key_Tab);
    // After two Tabs the submit button has the focus, and Space presses it.
    app->pressKey(Qt::Key_Space);
    ASSERT_TRUE(waitFor([this] { return path() == QStringLiteral("/mine"); }));
    EXPECT_EQ(QJsonDocument::fromJson(server.requests().front().body)["password"].toString(),
        QStringLiteral("secret-1"));

    app->navigate(QStringLiteral("/auth/login"));
    // Each press uses a fresh driver because the previous action changed the page.
    ASSERT_TRUE(AccessibleDriver(app->window()).press(QStringLiteral("立即注册")));
    app->advance(0ms);
    EXPECT_EQ(path(), QStringLiteral("/auth/register"));
    ASSERT_TRUE(AccessibleDriver(app->window()).press(QStringLiteral("先逛逛，暂不登录 →")));
    app->advance(0ms);
    EXPECT_EQ(path(), QStringLiteral("/devices"));
}

} // namespace
} // namespace corvanta
