/*
 * Checks the application shell: window title and sizes, the routing table with its redirects, page
 * chrome and active tab, back links, header contrast, tab navigation, and how the first page waits
 * for or is blocked by the start-up sequence. The route cases share one harness for their whole
 * suite and run in order on the same window. The back-link cases build a fresh harness per case,
 * and each remaining test builds its own.
 */
#include "AccessibleDriver.h"
#include "AppHarness.h"

#include <QJSValue>
#include <QQmlListReference>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace corvanta {
namespace {

using namespace std::chrono_literals;

TEST(AppShell, WindowCarriesTitleAndSizes)
{
    AppHarness app({});
    app.start();
    EXPECT_EQ(app.window().title(), QStringLiteral("科梵达 · 智能训练"));
    EXPECT_EQ(app.window().size(), QSize(1440, 900));
    EXPECT_EQ(app.window().minimumSize(), QSize(1100, 720));
    // The harness runs the virtual demo central, so the demo badge shows.
    EXPECT_TRUE(app.isShown(QStringLiteral("demoBadge")));
}

// One route check: the address pushed, the path the shell settles on after any redirect, the page
// title, and whether the tab bar and global pill show.
struct RouteCase {
    const char* address;
    const char* path;
    const char* title;
    bool chrome;
    const char* activeTab; // "" when no tab is active
    const char* back = ""; // the header's way back; "" for pages reached from the tab bar
};

class AppRoutes : public testing::TestWithParam<RouteCase> {
protected:
    static void SetUpTestSuite()
    {
        // One harness serves every case, so each case navigates from the page the previous one
        // left.
        s_app = new AppHarness({});
        s_app->start();
    }
    static void TearDownTestSuite()
    {
        delete s_app;
        s_app = nullptr;
    }
    static AppHarness* s_app;
};
AppHarness* AppRoutes::s_app = nullptr;

TEST_P(AppRoutes, ShowsPageChromeAndActiveTab)
{
    const auto& expected = GetParam();
    s_app->navigate(QString::fromUtf8(expected.address));
    auto& shell = s_app->ui().shell();
    EXPECT_EQ(shell.routePath(), QString::fromUtf8(expected.path));
    EXPECT_EQ(s_app->text(QStringLiteral("pageTitle")), QString::fromUtf8(expected.title));
    EXPECT_EQ(s_app->isShown(QStringLiteral("appTabBar")), expected.chrome);
    // The global status pill; the training page keeps a compact one of its own in its toolbar.
    EXPECT_EQ(s_app->isShown(QStringLiteral("globalConnection")), expected.chrome);
    if (!expected.chrome) {
        EXPECT_FALSE(s_app->isShown(QStringLiteral("connectionToast")));
    }
    // One page header on every route with the chrome (and on the result page): eyebrow and heading, and a
    // way back on sub-pages.
    if (expected.chrome) {
        EXPECT_TRUE(s_app->isShown(QStringLiteral("pageHeader")));
        EXPECT_FALSE(s_app->text(QStringLiteral("pageEyebrow")).isEmpty());
    }
    // A hidden back link compares as empty, so a route with an empty back value must not show one.
    EXPECT_EQ(
        s_app->isShown(QStringLiteral("pageBack")) ? s_app->text(QStringLiteral("pageBack")) : QString(),
        QString::fromUtf8(expected.back));
    const auto active = shell.tabs()->activeIndex();
    // A negative active index means no tab is active and maps to an empty label.
    const auto activeLabel = active < 0 ? QString() : QString::fromUtf8(TabBarModel::kTabs[active].label);
    EXPECT_EQ(activeLabel, QString::fromUtf8(expected.activeTab));
}

INSTANTIATE_TEST_SUITE_P(EveryRouteAndRedirect, AppRoutes,
    testing::Values(RouteCase {"/", "/devices", "设备首页", true, "设备"},
        RouteCase {"/setup", "/devices", "设备首页", true, "设备"},
        RouteCase {"/device", "/devices", "设备首页", true, "设备"},
        RouteCase {"/no/such/page", "/devices", "设备首页", true, "设备"},
        RouteCase {"/games", "/games", "训练游戏", true, "训练"},
        RouteCase {"/courses", "/courses", "课程训练", true, "课程"},
        RouteCase {"/courses/wrist-mobility-routine", "/courses/wrist-mobility-routine", "手腕灵活动作操",
            true, "课程", "← 返回课程列表"},
        RouteCase {"/mall", "/mall", "商城", true, "商城"},
        RouteCase {"/mall/product/head-massager", "/mall/product/head-massager", "头部按摩放松器", true,
            "商城", "← 返回商城"},
        RouteCase {"/mine", "/mine", "我的", true, "我的"},
        RouteCase {"/mine/orders", "/mine/orders", "我的订单", true, "我的", "← 返回"},
        RouteCase {"/mine/disclaimer", "/mine/disclaimer", "免责声明与隐私", true, "我的", "← 返回"},
        RouteCase {"/mine/history", "/mine/history", "训练历史", true, "我的", "← 返回"},
        RouteCase {"/mine/progress", "/mine/progress", "训练进展", true, "我的", "← 返回"},
        RouteCase {"/mine/settings", "/mine/settings", "设置", true, "我的", "← 返回"},
        RouteCase {"/mine/settings/debug", "/mine/settings/debug", "开发者诊断", true, "我的", "← 返回"},
        // The measurement page opens on its centre step.
        RouteCase {"/calibration?source=setup", "/calibration", "确认自然中心位置", true, ""},
        RouteCase {"/auth/login?redirect=%2Fmine", "/auth/login", "登录科梵达", false, ""},
        RouteCase {"/auth/register", "/auth/register", "注册科梵达账号", false, ""},
        RouteCase {"/training/target-reach", "/training/target-reach", "训练准备", false, ""},
        RouteCase {"/result", "/result", "训练结果", false, ""},
        RouteCase {"/devices", "/devices", "设备首页", true, "设备"}));

struct BackCase {
    const char* route;
    const char* parent;
};

// A sub-page opened by its address has nothing behind it: "← 返回" leads to its parent page. Opened from
// its parent, it goes back there, through the accessibility tree as by a click.
class SubPageBack : public testing::TestWithParam<BackCase> { };

TEST_P(SubPageBack, LeadsToTheParentPage)
{
    AppHarness app({.measured = true});
    app.start(QString::fromUtf8(GetParam().route));
    AccessibleDriver tree(app.window());
    // First pass: started directly on the sub-page, so going back must reach the parent page.
    ASSERT_TRUE(tree.press(QStringLiteral("← 返回"), QAccessible::Button));
    app.advance(0ms);
    EXPECT_EQ(app.ui().shell().routePath(), QString::fromUtf8(GetParam().parent));

    // Second pass: opened from the parent, with a mouse click on the same link.
    app.navigate(QString::fromUtf8(GetParam().route));
    app.click(QStringLiteral("pageBack"));
    EXPECT_EQ(app.ui().shell().routePath(), QString::fromUtf8(GetParam().parent));
}

INSTANTIATE_TEST_SUITE_P(ReachedFromMine, SubPageBack,
    testing::Values(BackCase {"/mine/history", "/mine"}, BackCase {"/mine/progress", "/mine"},
        BackCase {"/mine/settings", "/mine"}, BackCase {"/mine/orders", "/mine"},
        BackCase {"/mine/disclaimer", "/mine"}, BackCase {"/mine/settings/debug", "/mine/settings"}));

TEST(AppShell, TheHeaderBandKeepsWhiteTextLegibleFromEdgeToEdge)
{
    AppHarness app({});
    app.start(QStringLiteral("/mine"));
    QQuickItem* header = app.item(QStringLiteral("pageHeader"));
    ASSERT_NE(header, nullptr);
    // Rectangle.gradient is a script value: the Gradient object, or a preset.
    const QQmlListReference stops(header->property("gradient").value<QJSValue>().toQObject(), "stops");
    ASSERT_GE(stops.count(), 2);
    // WCAG relative luminance; between two stops the band is never lighter than the lighter of them.
    const auto luminance = [](const QColor& colour) {
        const auto channel
            = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF())
            + 0.0722 * channel(colour.blueF());
    };
    for (qsizetype i = 0; i < stops.count(); ++i) {
        const QColor colour = stops.at(i)->property("color").value<QColor>();
        // The contrast of white against the stop is (1 + 0.05) / (L + 0.05); a stop with L = 0.1
        // gives 7.0, and L above about 0.183 falls below 4.5.
        EXPECT_GE(1.05 / (luminance(colour) + 0.05), 4.5) << colour.name().toStdString();
    }
}

TEST(AppShell, TabClickNavigatesAndImmersivePagesDropTheChrome)
{
    AppHarness app({});
    app.start(QStringLiteral("/mine/settings/debug"));
    app.saveScreenshot(QStringLiteral("mine-settings-debug"));
    app.click(QStringLiteral("tab-商城"));
    EXPECT_EQ(app.ui().shell().routePath(), QStringLiteral("/mall"));

    app.navigate(QStringLiteral("/auth/login"));
    EXPECT_FALSE(app.isShown(QStringLiteral("appTabBar")));
    app.saveScreenshot(QStringLiteral("auth-login-immersive"));
}

TEST(AppShell, FirstPageWaitsForTheStartUpSequence)
{
    AppHarness app({});
    auto& time = app.time();
    app.services().bootstrap().addStep(
        QStringLiteral("slow-catalog"), [&time]() -> QCoro::Task<> { co_await time.wait(500ms); });
    app.start(QStringLiteral("/mine/history"));
    EXPECT_FALSE(app.ui().shell().hasRoute());
    EXPECT_FALSE(app.isShown(QStringLiteral("routedPage")));
    // At 480 ms the step is still pending and no route is shown.
    app.advance(480ms);
    EXPECT_FALSE(app.ui().shell().hasRoute());
    // The last 20 ms completes the step, and the requested route appears.
    app.advance(20ms);
    EXPECT_EQ(app.ui().shell().routePath(), QStringLiteral("/mine/history"));
    EXPECT_EQ(app.text(QStringLiteral("pageTitle")), QStringLiteral("训练历史"));
}

TEST(AppShell, FailedStartUpShowsItsMessageAndBlocksNavigation)
{
    AppHarness app({});
    app.services().bootstrap().addStep(QStringLiteral("catalog"), []() -> QCoro::Task<> {
        throw std::runtime_error("设备型号目录加载失败");
        // The co_return makes the lambda a coroutine, so the exception surfaces as a failed step
        // rather than at the call.
        co_return;
    });
    app.start(QStringLiteral("/games"));
    EXPECT_EQ(app.text(QStringLiteral("appError")), QStringLiteral("设备型号目录加载失败"));
    EXPECT_TRUE(app.isShown(QStringLiteral("appError")));
    EXPECT_FALSE(app.ui().shell().hasRoute());
    app.navigate(QStringLiteral("/mine"));
    // After a failed start-up, later navigation is ignored as well.
    EXPECT_FALSE(app.ui().shell().hasRoute());
    EXPECT_FALSE(app.isShown(QStringLiteral("routedPage")));
    app.saveScreenshot(QStringLiteral("startup-failed"));
}

TEST(AppShell, InterfaceThatFailsToLoadSaysSo)
{
    AppHarness app({});
    // Loading a missing file returns nullptr instead of a window.
    EXPECT_EQ(app.ui().load(QUrl(QStringLiteral("qrc:/Corvanta/App/Missing.qml"))), nullptr);
    const QString failure = app.ui().loadFailure();
    EXPECT_TRUE(failure.startsWith(QStringLiteral("[app] 界面加载失败，科梵达无法启动。")))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("Missing.qml"))) << failure.toStdString();
    // Taking the warnings also clears them, so the destructor does not fail this test for the
    // expected load error.
    EXPECT_FALSE(app.takeQmlWarnings().isEmpty());
}

} // namespace
} // namespace corvanta
