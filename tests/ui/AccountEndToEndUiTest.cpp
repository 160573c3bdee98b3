/*
 * Runs a new user's first sessions through the account pages against the reference account
 * service, started as its own process, instead of a scripted one. The fixture starts the
 * application at a page with its API base set to the address the service printed, then each test
 * drives the pages by clicking and typing and waits in real time for the service's answers. The
 * first test registers, logs out, is refused a second registration of the same phone and a wrong
 * password, signs in again and inspects what the service logged. The second ends the session on
 * the service directly and checks that reopening the page drops it.
 */
#include "AccessibleDriver.h"
#include "AccountPagesFixture.h"
#include "AccountServerProcess.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace corvanta {
namespace {

using namespace std::chrono_literals;

/// A new user's first session, from the pages, against the real reference service.
class AccountEndToEndUiTest : public AccountPagesFixture {
protected:
    // Passes the address the service printed when it began listening, so every request the app
    // makes reaches this test's own process.
    AppHarness& start(const QString& address) { return startAt(address, server.baseUrl()); }

    // As a member it is constructed before each test body runs, which starts the process, and
    // destroyed afterwards, which terminates it.
    AccountServerProcess server;
};

TEST_F(AccountEndToEndUiTest, RegisterLogOutAndLogInFromThePages)
{
    // An empty base URL means the service never printed its listening line, so nothing below could
    // reach it.
    ASSERT_FALSE(server.baseUrl().isEmpty());
    start(QStringLiteral("/mine"));
    ASSERT_TRUE(waitFor([this] { return !mine().loading(); }));

    app->click(QStringLiteral("mineRegister"));
    ASSERT_EQ(path(), QStringLiteral("/auth/register"));
    type(QStringLiteral("registerNicknameInput"), QStringLiteral("小科"));
    type(QStringLiteral("registerPhoneInput"), QStringLiteral("13800138000"));
    type(QStringLiteral("registerPasswordInput"), QStringLiteral("secret-1"));
    type(QStringLiteral("registerConfirmationInput"), QStringLiteral("secret-1"));
    app->click(QStringLiteral("registerSubmit"));
    // If the wait fails, the message streams the authError text, which carries the service's
    // reason.
    ASSERT_TRUE(waitFor([this] { return path() == QStringLiteral("/mine") && mine().loggedIn(); }))
        << app->text(QStringLiteral("authError")).toStdString();
    // The masked phone line is waited for on its own rather than folded into the login condition
    // above.
    ASSERT_TRUE(waitFor([this] { return mine().phoneLine().contains(QStringLiteral("138****8000")); }));
    EXPECT_EQ(app->text(QStringLiteral("mineNameTag")), QStringLiteral("小科"));
    EXPECT_FALSE(keychain->accessToken.isEmpty());
    app->saveScreenshot(QStringLiteral("account-registered"));

    // Registering the same phone again is refused with the service's message.
    app->click(QStringLiteral("mineLogout"));
    app->click(QStringLiteral("confirmAccept"));
    // After the confirmation, logout takes effect without any wait: the page is back in local mode
    // and the keychain no longer holds an access token.
    EXPECT_EQ(app->text(QStringLiteral("mineStatusTag")), QStringLiteral("本地模式"));
    EXPECT_TRUE(keychain->accessToken.isEmpty());
    app->click(QStringLiteral("mineRegister"));
    type(QStringLiteral("registerPhoneInput"), QStringLiteral("13800138000"));
    type(QStringLiteral("registerPasswordInput"), QStringLiteral("secret-2"));
    type(QStringLiteral("registerConfirmationInput"), QStringLiteral("secret-2"));
    app->click(QStringLiteral("registerSubmit"));
    // The wait is for submitting to end, not for a route change, because a refused registration
    // stays on the register page.
    ASSERT_TRUE(waitFor([this] { return !app->ui().shell().registration()->submitting(); }));
    EXPECT_FALSE(app->text(QStringLiteral("authError")).isEmpty());
    EXPECT_EQ(path(), QStringLiteral("/auth/register"));

    // A wrong password, then the right one.
    app->navigate(QStringLiteral("/auth/login?redirect=/mine"));
    type(QStringLiteral("loginPhoneInput"), QStringLiteral("13800138000"));
    type(QStringLiteral("loginPasswordInput"), QStringLiteral("wrong-password"));
    app->click(QStringLiteral("loginSubmit"));
    ASSERT_TRUE(waitFor([this] { return !app->ui().shell().login()->submitting(); }));
    // The exact message is the one the service returns for a wrong password.
    EXPECT_EQ(app->text(QStringLiteral("authError")), QStringLiteral("手机号或密码错误"));
    type(QStringLiteral("loginPasswordInput"), QStringLiteral("secret-1"));
    app->click(QStringLiteral("loginSubmit"));
    ASSERT_TRUE(waitFor([this] { return path() == QStringLiteral("/mine") && mine().loggedIn(); }))
        << app->text(QStringLiteral("authError")).toStdString();
    ASSERT_TRUE(waitFor([this] { return mine().displayName() == QStringLiteral("小科"); }));

    // The service never logged a password.
    const auto log = server.log();
    EXPECT_TRUE(log.contains("POST /api/v1/auth/login")) << log.toStdString();
    // Everything the service logged so far is searched for the password text.
    EXPECT_FALSE(log.contains("secret-1"));
}

TEST_F(AccountEndToEndUiTest, ASessionEndedElsewhereIsDroppedWhenThePageOpens)
{
    start(QStringLiteral("/auth/register"));
    app->ui().shell().registration()->submit(
        {}, QStringLiteral("13900139000"), QStringLiteral("secret-1"), QStringLiteral("secret-1"));
    ASSERT_TRUE(waitFor([this] { return path() == QStringLiteral("/mine") && mine().loggedIn(); }));
    // Read before the remote logout, so it can be compared afterwards: ending the session
    // elsewhere must leave the local token untouched.
    const auto access = app->services().tokens().read(QString::fromLatin1(TokenStorage::kAccessTokenKey));

    // The session is ended on the service (another device logs out with the same refresh token).
    const auto refresh = app->services().tokens().read(QString::fromLatin1(TokenStorage::kRefreshTokenKey));
    bool ended = false;
    // The logout goes straight through the app's API client, not the page, so the app's session
    // state does not learn of it; ended flips once the reply arrives.
    QCoro::connect(app->services().api().post(QStringLiteral("/api/v1/auth/logout"),
                       QJsonObject {{QStringLiteral("refreshToken"), refresh}}),
        &app->ui().shell(), [&ended](const QJsonValue&) { ended = true; });
    ASSERT_TRUE(waitFor([&ended] { return ended; }));
    EXPECT_EQ(app->services().tokens().read(QString::fromLatin1(TokenStorage::kAccessTokenKey)), access);

    // Opening the page asks for the profile, gets 401 and both the page and the keychain let go.
    app->navigate(QStringLiteral("/devices"));
    app->navigate(QStringLiteral("/mine"));
    ASSERT_TRUE(waitFor([this] { return !mine().loggedIn(); }));
    EXPECT_EQ(app->text(QStringLiteral("mineStatusTag")), QStringLiteral("本地模式"));
    EXPECT_TRUE(app->services().tokens().read(QString::fromLatin1(TokenStorage::kAccessTokenKey)).isEmpty());
    EXPECT_TRUE(keychain->accessToken.isEmpty());
}

} // namespace
} // namespace corvanta
