/*
 * UI tests for the page host: the scrolling area named appScroll that holds each route's page, the
 * page area it is drawn in, and the parts that float around it (status pill, tab bar, demo badge,
 * connection toast). They check keyboard and wheel scrolling, that arrow keys stay with a focused
 * combo box, and that Tab scrolls each focused control fully into the page area. They also check
 * that floating parts never overlap that area. Helpers read geometry in scene coordinates, and
 * resize advances the clock by zero so layout settles before anything is measured.
 */
#include "AccessibleDriver.h"
#include "AppHarness.h"

#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using namespace std::chrono_literals;

// Enough virtual time for the start-up connection to finish, after which the toast goes away.
constexpr std::chrono::milliseconds kConnectTime {6000};

QRectF sceneRect(const QQuickItem* item)
{
    // Scene coordinates make rectangles from different parents comparable.
    return item->mapRectToScene(item->boundingRect());
}

/// The part of the window where the page is drawn and nothing floats over it.
QRectF pageArea(const AppHarness& app)
{
    const QQuickItem* area = app.item(QStringLiteral("pageArea"));
    // A missing area is recorded as a failure, but an empty rectangle is returned so the caller
    // can go on.
    EXPECT_NE(area, nullptr);
    return area == nullptr ? QRectF() : sceneRect(area);
}

double contentY(const AppHarness& app)
{
    return app.item(QStringLiteral("appScroll"))->property("contentY").toDouble();
}

double mostY(const AppHarness& app)
{
    const QQuickItem* scroll = app.item(QStringLiteral("appScroll"));
    // This is the largest contentY: content 3000 high in a 600-high view gives 2400.
    return scroll->property("contentHeight").toDouble() - scroll->height();
}

void resize(AppHarness& app, QSize size)
{
    app.window().resize(size);
    app.advance(0ms);
}

TEST(PageHost, KeysAndTheWheelScrollALongPage)
{
    AppHarness app({});
    app.start(QStringLiteral("/mall"));
    resize(app, {1100, 720});
    const QQuickItem* scroll = app.item(QStringLiteral("appScroll"));
    // A mostY above the view height means the content is more than twice the view height, so one
    // page step cannot reach the end.
    ASSERT_GT(mostY(app), scroll->height()) << "the mall should be longer than two screens";

    app.pressKey(Qt::Key_PageDown);
    // Page Down moves one view height less 48, keeping 48 of the previous view. Down then adds one
    // step of 48 to reach exactly the view height, and Up plus Page Up undo both back to 0.
    EXPECT_DOUBLE_EQ(contentY(app), scroll->height() - 48);
    app.pressKey(Qt::Key_Down);
    EXPECT_DOUBLE_EQ(contentY(app), scroll->height());
    app.pressKey(Qt::Key_Up);
    app.pressKey(Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(contentY(app), 0);
    app.pressKey(Qt::Key_End);
    EXPECT_DOUBLE_EQ(contentY(app), mostY(app));
    // At the end, Page Down clamps to mostY instead of overscrolling.
    app.pressKey(Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(contentY(app), mostY(app)) << "scrolled beyond the end";
    app.pressKey(Qt::Key_Home);
    EXPECT_DOUBLE_EQ(contentY(app), 0);

    const QPointF centre(550, 300);
    // An angle delta of −360 is three notches of 120 towards the user, which scrolls the page
    // down.
    QWheelEvent wheel(centre, app.window().mapToGlobal(centre), {}, {0, -360}, Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&app.window(), &wheel);
    // A notch of the wheel flicks the page, which moves on the window's animation clock.
    EXPECT_TRUE(QTest::qWaitFor([&app] { return contentY(app) > 0; }, 2000)) << "the wheel did not scroll";
}

TEST(PageHost, ArrowKeysStayWithTheControlThatUsesThem)
{
    AppHarness app({});
    app.start(QStringLiteral("/mine/settings"));
    auto* combo = app.item(QStringLiteral("updatePolicy"));
    ASSERT_NE(combo, nullptr);
    combo->forceActiveFocus(Qt::TabFocusReason);
    app.advance(0ms);
    const double before = contentY(app);
    const int index = combo->property("currentIndex").toInt();
    // Down changes the combo's selection while the page keeps its offset, so the host leaves the
    // arrow key to the focused control.
    app.pressKey(Qt::Key_Down);
    EXPECT_EQ(combo->property("currentIndex").toInt(), index + 1);
    EXPECT_DOUBLE_EQ(contentY(app), before);
}

// Walks the page with Tab; every control that takes the focus inside the page lies wholly in the page
// area, clear of the status pill in its corner and above the tab bar.
class FocusFollowsTab : public testing::TestWithParam<const char*> { };

TEST_P(FocusFollowsTab, EveryFocusedControlIsScrolledIntoView)
{
    AppHarness app({.measured = true});
    app.start(QString::fromUtf8(GetParam()));
    resize(app, {1100, 720});
    const QQuickItem* content
        = app.item(QStringLiteral("appScroll"))->property("contentItem").value<QQuickItem*>();
    const QRectF visible = pageArea(app);
    const QRectF pill = sceneRect(app.item(QStringLiteral("statusPill")));
    int inPage = 0;
    // Up to 80 Tab presses are made. Focus that lands outside the page's content item, such as on
    // the tab bar or the pill, is skipped and not counted.
    for (int step = 0; step < 80; ++step) {
        app.pressKey(Qt::Key_Tab);
        const QQuickItem* focused = app.window().activeFocusItem();
        if (focused == nullptr || !content->isAncestorOf(focused))
            continue;
        ++inPage;
        const QRectF rect = sceneRect(focused);
        EXPECT_FALSE(rect.intersects(pill)) << GetParam() << " step " << step << ": "
                                            << focused->objectName().toStdString() << " under the pill";
        EXPECT_TRUE(visible.contains(rect))
            << GetParam() << " step " << step << ": " << focused->objectName().toStdString() << " at "
            << rect.y() << "+" << rect.height() << ", page area " << visible.top() << ".."
            << visible.bottom();
    }
    // At least four stops inside the page show that Tab really entered it.
    EXPECT_GT(inPage, 3) << "Tab never reached the page";
}

INSTANTIATE_TEST_SUITE_P(LongPages, FocusFollowsTab,
    testing::Values("/devices", "/games", "/courses", "/mall", "/mine", "/mine/disclaimer", "/mine/settings",
        "/mine/settings/debug"));

// A route and the window size to test it at.
struct OverlayCase {
    const char* route;
    QSize size;
};

// Nothing that floats (tab bar, demo hint) reaches into the page area, at the minimum size and the
// default one, on pages with and without the tab bar.
class NothingCoversThePage : public testing::TestWithParam<OverlayCase> { };

TEST_P(NothingCoversThePage, FloatingPartsStayOutsideThePageArea)
{
    AppHarness app({});
    app.start(QString::fromUtf8(GetParam().route));
    resize(app, GetParam().size);
    const QRectF page = pageArea(app);
    for (const char* name : {"demoBadge", "appTabBar"}) {
        const QQuickItem* floating = app.item(QString::fromUtf8(name));
        // A route without that part is skipped.
        if (floating == nullptr)
            continue;
        EXPECT_FALSE(page.intersects(sceneRect(floating))) << name << " covers the page";
        // The part must also lie wholly within the window.
        EXPECT_TRUE(QRectF(QPointF(0, 0), app.window().size()).contains(sceneRect(floating)))
            << name << " leaves the window";
    }
}

INSTANTIATE_TEST_SUITE_P(RoutesAtBothSizes, NothingCoversThePage,
    testing::Values(OverlayCase {"/devices", {1100, 720}}, OverlayCase {"/devices", {1440, 900}},
        OverlayCase {"/mall/product/head-massager", {1100, 720}}, OverlayCase {"/mine", {1440, 900}},
        OverlayCase {"/training/target-reach", {1100, 720}}, OverlayCase {"/result", {1440, 900}},
        OverlayCase {"/auth/login", {1100, 720}}));

TEST(PageHost, TheConnectionToastTakesItsRoomFromThePageAndGivesItBack)
{
    AppHarness app({.bound = true, .measured = true});
    app.start(QStringLiteral("/devices"));
    resize(app, {1100, 720});
    const QQuickItem* toast = app.item(QStringLiteral("connectionToast"));
    ASSERT_NE(toast, nullptr) << "the start-up connect shows the toast";
    const double withToast = pageArea(app).bottom();
    // While the toast is shown it sits below the page area, whose bottom rises to make room for
    // it.
    EXPECT_LE(withToast, sceneRect(toast).top());
    app.advance(kConnectTime);
    ASSERT_FALSE(app.isShown(QStringLiteral("connectionToast")));
    // Once the connection is done the toast hides and the page area grows back down, still clear
    // of the tab bar.
    EXPECT_GT(pageArea(app).bottom(), withToast);
    EXPECT_FALSE(pageArea(app).intersects(sceneRect(app.item(QStringLiteral("appTabBar")))));
}

} // namespace
} // namespace corvanta
