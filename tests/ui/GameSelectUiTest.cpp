/*
 * Drives the game list page through the app harness and its accessibility tree in three device
 * states: nothing bound, bound and measured, and bound but not yet measured, plus the error
 * message carried by a query parameter. Each test starts its own harness on /games and advances
 * virtual time so the virtual sensor can scan and connect. It then reads texts, presses controls
 * by their accessible name and checks the router's resulting path.
 */
#include "AccessibleDriver.h"
#include "AppHarness.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using namespace std::chrono_literals;

// Long enough for a scan, the connection and the 50 Hz configuration of the virtual sensor.
constexpr std::chrono::milliseconds kConnectTime {6000};

TEST(GameSelectUi, WithoutADeviceEveryGameLeadsToTheDevicePage)
{
    AppHarness app({});
    app.start(QStringLiteral("/games"));
    // A short advance lets the page settle, so the checks below see the finished list rather than
    // its loading or empty state.
    app.advance(100ms);
    AccessibleDriver driver(app.window());
    EXPECT_TRUE(driver.has(QStringLiteral("训练游戏")));
    EXPECT_TRUE(driver.has(QStringLiteral("四方挥腕挑战")));
    EXPECT_FALSE(driver.has(QStringLiteral("开始训练")));
    EXPECT_FALSE(app.isShown(QStringLiteral("gamesLoading")));
    EXPECT_FALSE(app.isShown(QStringLiteral("gamesEmpty")));
    EXPECT_TRUE(app.isShown(QStringLiteral("gamesBanner")));

    ASSERT_TRUE(driver.press(QStringLiteral("去连接")));
    // A zero-length advance runs the queued events, so the navigation started by the press has
    // reached the router before the path is read.
    app.advance(0ms);
    EXPECT_EQ(app.services().router().fullPath(), QStringLiteral("/devices"));
}

TEST(GameSelectUi, ConnectedAndMeasuredStartsTheGameAndShowsTheDevice)
{
    AppHarness app({.bound = true, .measured = true});
    app.start(QStringLiteral("/games"));
    AccessibleDriver driver(app.window());
    // Bound but not yet connected: the cards say which model drives them once it is back.
    EXPECT_FALSE(driver.has(QStringLiteral("开始训练")));
    EXPECT_TRUE(app.isShown(QStringLiteral("gamesBanner")));
    // Only after kConnectTime does the bound sensor report connected; the assertion guards every
    // check that follows.
    app.advance(kConnectTime);
    ASSERT_EQ(app.services().sensor().state(), QStringLiteral("connected"));

    EXPECT_FALSE(app.isShown(QStringLiteral("gamesBanner")));
    EXPECT_TRUE(driver.has(QStringLiteral("设备：灵腕训练手环")));
    EXPECT_FALSE(driver.has(QStringLiteral("未完成个人活动范围测量")));
    ASSERT_TRUE(driver.press(QStringLiteral("开始训练")));
    app.advance(0ms);
    EXPECT_EQ(app.services().router().path(), QStringLiteral("/training/target-reach"));
}

TEST(GameSelectUi, AGameChosenBeforeAnyMeasurementGoesThroughTheMeasurementFirst)
{
    AppHarness app({.bound = true});
    app.start(QStringLiteral("/games"));
    app.advance(kConnectTime);
    // The first-run measurement prompt comes up with the connection; the user chooses a game instead.
    ASSERT_TRUE(app.ui().prompt().visible());
    // Putting the prompt off for later keeps the game list in front instead of starting the
    // measurement.
    app.ui().prompt().later();
    app.advance(0ms);
    AccessibleDriver driver(app.window());
    EXPECT_TRUE(driver.has(QStringLiteral("未完成个人活动范围测量")));
    EXPECT_TRUE(driver.has(QStringLiteral("首次开始前需先完成个人活动范围测量")));
    auto* button = app.item(QStringLiteral("gameButton-target-reach"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property("text").toString(), QStringLiteral("开始训练"));

    // Before any measurement, the click routes to calibration with the game's path percent-encoded
    // in the return query, and queryValue decodes it back to the plain path.
    app.click(QStringLiteral("gameButton-target-reach"));
    EXPECT_EQ(
        app.services().router().fullPath(), QStringLiteral("/calibration?return=%2Ftraining%2Ftarget-reach"));
    EXPECT_EQ(app.services().router().queryValue(QStringLiteral("return")),
        QStringLiteral("/training/target-reach"));
}

TEST(GameSelectUi, AnUnavailableGameIsNamedOnTheList)
{
    AppHarness app({});
    app.start(QStringLiteral("/games?error=game-unavailable"));
    app.advance(100ms);
    AccessibleDriver driver(app.window());
    EXPECT_TRUE(driver.has(QStringLiteral("该训练游戏不存在或尚未开放。")));
    // The same route without the query drops the error text, so the message depends on the
    // parameter alone.
    app.navigate(QStringLiteral("/games"));
    EXPECT_FALSE(driver.has(QStringLiteral("该训练游戏不存在或尚未开放。")));
}

} // namespace
} // namespace corvanta
