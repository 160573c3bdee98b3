/*
 * Exercises the device status pill and its menu, the device switch dialog, the connection toast
 * and the first-run range prompt against the app with a scripted sensor the tests can silence or
 * give a battery value. Each test starts an AppHarness, drives it by clicking items by object name
 * and pressing keys, and moves the harness clock with advance() so scans, connects and timers
 * finish deterministically. Assertions read status text, item visibility, the status model, the
 * workflow snapshot (binding, operation, reconnectState) and the install guard, which reports
 * unsafe while the prompt is on screen. A parameterised suite covers each way of cancelling a
 * connect under both the start-up and manual-reconnect operations.
 */
#include "AppHarness.h"
#include "DeviceConnectionStatusModel.h"
#include "virtual/VirtualSensor.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace corvanta {
namespace {

using namespace std::chrono_literals;

// Long enough for a scan, the connection and the 50 Hz configuration of the virtual sensor.
constexpr std::chrono::milliseconds kConnectTime {6000};

// The status model is the model property of the pill's parent item; the cast result is
// dereferenced unchecked, so the pill must be in the scene.
DeviceConnectionStatusModel& statusModel(AppHarness& app)
{
    auto* model = app.find(QStringLiteral("statusPill"))->parent()->property("model").value<QObject*>();
    return *qobject_cast<DeviceConnectionStatusModel*>(model);
}

TEST(ConnectionUi, FirstSensorIsConnectedThroughChangeDevice)
{
    AppHarness app({});
    app.start(QStringLiteral("/devices"));
    EXPECT_EQ(app.text(QStringLiteral("statusText")), QStringLiteral("设备未连接"));
    EXPECT_FALSE(app.isShown(QStringLiteral("batteryGauge")));
    app.saveScreenshot(QStringLiteral("devices-disconnected"));

    app.click(QStringLiteral("statusPill"));
    ASSERT_TRUE(app.isShown(QStringLiteral("statusMenu")));
    // With no bound sensor only switching is offered; reconnect and forget both stay disabled.
    EXPECT_FALSE(app.item(QStringLiteral("menuReconnect"))->isEnabled());
    EXPECT_FALSE(app.item(QStringLiteral("menuForget"))->isEnabled());
    EXPECT_TRUE(app.item(QStringLiteral("menuSwitch"))->isEnabled());
    app.saveScreenshot(QStringLiteral("status-menu-unbound"));

    const QQuickItem* switchItem = app.item(QStringLiteral("menuSwitch"));
    // The item's centre is mapped to scene coordinates before the click closes the menu, so the
    // same pixel can be sampled afterwards.
    const QPoint menuCentre
        = switchItem->mapToScene(QPointF(switchItem->width() / 2.0, switchItem->height() / 2.0)).toPoint();
    app.click(QStringLiteral("menuSwitch"));
    EXPECT_FALSE(app.isShown(QStringLiteral("statusMenu")));
    ASSERT_TRUE(app.isShown(QStringLiteral("deviceSwitchDialog")));
    EXPECT_EQ(app.text(QStringLiteral("scanButton")), QStringLiteral("搜索设备中…"));
    // The picture of the page behind the dialog was taken once the menu had gone: the header's blue
    // shows where the menu's white was.
    const QColor behindMenu = app.window().grabWindow().pixelColor(menuCentre);
    // Blue must exceed red by more than 40 at that pixel; a menu still painted white gives 255 -
    // 255 = 0 and fails.
    EXPECT_GT(behindMenu.blue() - behindMenu.red(), 40) << behindMenu.name().toStdString();

    app.advance(kConnectTime);
    // Only the QM-RT57 passes the scan's filter, so it is preselected and can be connected at once.
    EXPECT_EQ(app.item(QStringLiteral("deviceChoice"))->property("currentText").toString(),
        QStringLiteral("QM-RT57-A1B2 · C4:7F:51:A1:B2:01"));
    EXPECT_EQ(app.text(QStringLiteral("connectButton")), QStringLiteral("连接此设备"));
    ASSERT_TRUE(app.item(QStringLiteral("connectButton"))->isEnabled());
    app.saveScreenshot(QStringLiteral("switch-dialog-found"));

    app.click(QStringLiteral("connectButton"));
    app.advance(kConnectTime);
    EXPECT_FALSE(app.isShown(QStringLiteral("deviceSwitchDialog")));
    // Without a measured range the first-run prompt follows, and the page waits behind it.
    ASSERT_TRUE(app.isShown(QStringLiteral("initialRangePrompt")));
    ASSERT_TRUE(app.isShown(QStringLiteral("frozenPage")));
    // The pill is hidden while the prompt freezes the page and shows again once the prompt is put
    // off.
    EXPECT_FALSE(app.isShown(QStringLiteral("statusPill")));
    app.click(QStringLiteral("promptLater"));
    EXPECT_EQ(app.text(QStringLiteral("statusText")), QStringLiteral("设备已连接"));
    EXPECT_EQ(app.text(QStringLiteral("batteryText")), QStringLiteral("80%"));
    // The accessible label joins the status and the battery level into one sentence.
    EXPECT_EQ(statusModel(app).accessibleLabel(), QStringLiteral("设备已连接，设备电量 80%"));
    EXPECT_TRUE(app.services().workflow().getSnapshot().binding.has_value());
}

TEST(ConnectionUi, ToastConfirmsStartUpConnectForItsWindowOnly)
{
    AppHarness app({true, true});
    app.start();
    ASSERT_TRUE(app.isShown(QStringLiteral("connectionToast")));
    EXPECT_EQ(app.text(QStringLiteral("toastTitle")), QStringLiteral("正在连接设备"));
    // The toast numbers attempts; straight after start it shows the first of four.
    EXPECT_EQ(app.text(QStringLiteral("toastAttempt")), QStringLiteral("第 1 / 4 次尝试"));
    app.saveScreenshot(QStringLiteral("toast-connecting"));

    // Step until the workflow reports the end of the start-up connect.
    for (int i = 0; i < 300 && app.services().workflow().getSnapshot().operation != QLatin1String("idle");
         ++i)
        app.advance(20ms);
    // The loop stops after 300 steps of 20 ms, 6 s of harness time; if the operation never turned
    // idle, this assertion catches it.
    ASSERT_EQ(app.services().sensor().state(), QStringLiteral("connected"));
    EXPECT_EQ(app.text(QStringLiteral("toastTitle")), QStringLiteral("设备已连接"));
    EXPECT_EQ(app.text(QStringLiteral("toastLine")), QStringLiteral("设备连接成功"));
    app.saveScreenshot(QStringLiteral("toast-success"));
    // Shown after 1180 ms and gone 40 ms later, which pins the toast's dismissal between 1180 and
    // 1220 ms after the step where the operation went idle.
    app.advance(1180ms);
    EXPECT_TRUE(app.isShown(QStringLiteral("connectionToast")));
    app.advance(40ms);
    EXPECT_FALSE(app.isShown(QStringLiteral("connectionToast")));
}

TEST(ConnectionUi, ToastStaysQuietWhenStartUpGivesUp)
{
    AppHarness app({true, true});
    // With advertising off the start-up connect cannot succeed.
    app.sensor().setAdvertising(false);
    app.start();
    EXPECT_TRUE(app.isShown(QStringLiteral("connectionToast")));
    // Steps one second at a time, for at most 60 s, until the workflow gives up and waits for the
    // user.
    for (int i = 0;
         i < 60 && app.services().workflow().getSnapshot().reconnectState != QLatin1String("waiting-user");
         ++i)
        app.advance(1000ms);
    ASSERT_EQ(app.services().workflow().getSnapshot().reconnectState, QStringLiteral("waiting-user"));
    // Giving up hides the toast instead of leaving it on screen.
    EXPECT_FALSE(app.isShown(QStringLiteral("connectionToast")));
    EXPECT_EQ(app.text(QStringLiteral("statusText")), QStringLiteral("设备未连接"));
}

TEST(ConnectionUi, LowBatteryMarksTheGauge)
{
    AppHarness app({true, true});
    app.sensor().setBatteryRaw(359); // 20 percent, the highest value that counts as low
    app.start();
    app.advance(kConnectTime);
    ASSERT_EQ(app.text(QStringLiteral("statusText")), QStringLiteral("设备已连接"));
    EXPECT_EQ(app.text(QStringLiteral("batteryText")), QStringLiteral("20%"));
    // batteryLow already holds at 20 %, the boundary the raw value was chosen for.
    EXPECT_TRUE(statusModel(app).batteryLow());
    app.saveScreenshot(QStringLiteral("pill-battery-low"));
}

TEST(ConnectionUi, EscapeClosesMenuAndSwitchDialog)
{
    AppHarness app({true, true});
    app.start();
    app.advance(kConnectTime);
    app.click(QStringLiteral("statusPill"));
    ASSERT_TRUE(app.isShown(QStringLiteral("statusMenu")));
    // Escape closes only the menu; the pill is clicked again to reopen it before switching.
    app.pressKey(Qt::Key_Escape);
    EXPECT_FALSE(app.isShown(QStringLiteral("statusMenu")));

    app.click(QStringLiteral("statusPill"));
    app.click(QStringLiteral("menuSwitch"));
    ASSERT_TRUE(app.isShown(QStringLiteral("deviceSwitchDialog")));
    // The open device dialog is what keeps the first-run prompt out of the way.
    EXPECT_TRUE(app.ui().prompt().blockingOverlayVisible());
    app.saveScreenshot(QStringLiteral("switch-dialog"));
    app.advance(kConnectTime); // the dialog's own device search runs to its end
    app.pressKey(Qt::Key_Escape);
    EXPECT_FALSE(app.isShown(QStringLiteral("deviceSwitchDialog")));
    // The model's switchDialogOpen follows the dialog closing, and the blocking-overlay flag is
    // cleared with it.
    EXPECT_FALSE(statusModel(app).switchDialogOpen());
    EXPECT_FALSE(app.ui().prompt().blockingOverlayVisible());
    // Closing the dialog keeps the bound sensor, still connected: the search did not touch the link.
    EXPECT_TRUE(app.services().workflow().getSnapshot().binding.has_value());
    EXPECT_EQ(app.text(QStringLiteral("statusText")), QStringLiteral("设备已连接"));
}

TEST(ConnectionUi, ForgettingAsksFirstThenDropsTheBinding)
{
    AppHarness app({true, true});
    app.start();
    app.advance(kConnectTime);
    app.click(QStringLiteral("statusPill"));
    app.click(QStringLiteral("menuForget"));
    ASSERT_TRUE(app.isShown(QStringLiteral("forgetConfirmation")));
    EXPECT_EQ(app.text(QStringLiteral("confirmQuestion")),
        QStringLiteral("确认忘记当前训练设备吗？\n\n忘记后，下次训练需要重新选择设备。活动范围设置和训练历史"
                       "不会被删除。"));
    // Only confirming drops the binding; 2000 ms of harness time lets the workflow finish before
    // the checks.
    app.click(QStringLiteral("confirmAccept"));
    app.advance(2000ms);
    EXPECT_FALSE(app.services().workflow().getSnapshot().binding.has_value());
    EXPECT_EQ(app.text(QStringLiteral("statusText")), QStringLiteral("设备未连接"));
    app.click(QStringLiteral("statusPill"));
    // With the binding gone, Forget is disabled in the reopened menu.
    EXPECT_FALSE(app.item(QStringLiteral("menuForget"))->isEnabled());
}

TEST(ConnectionUi, FirstRunPromptStepsAsideForDeviceDialogAndStaysAnswered)
{
    // With the second option false the prompt appears once the sensor connects, whereas a {true,
    // true} harness never shows it.
    AppHarness app({true, false});
    app.start(QStringLiteral("/games"));
    app.advance(kConnectTime);
    auto& guard = app.services().installGuard();
    ASSERT_TRUE(app.isShown(QStringLiteral("initialRangePrompt")));
    // The guard reports unsafe exactly while the prompt is on screen, as the overlay toggling
    // below shows both ways.
    EXPECT_FALSE(guard.isSafe());
    app.saveScreenshot(QStringLiteral("first-run-prompt"));

    // A device or update dialog opening over the prompt (the root reports it as a blocking overlay).
    app.ui().prompt().setBlockingOverlayVisible(true);
    app.advance(0ms);
    EXPECT_FALSE(app.isShown(QStringLiteral("initialRangePrompt")));
    EXPECT_TRUE(guard.isSafe());
    // Clearing the overlay flag brings the still unanswered prompt back.
    app.ui().prompt().setBlockingOverlayVisible(false);
    app.advance(0ms);
    EXPECT_TRUE(app.isShown(QStringLiteral("initialRangePrompt")));
    EXPECT_FALSE(guard.isSafe());

    // Putting the prompt off answers it: moving to another route and waiting a second does not
    // bring it back.
    app.click(QStringLiteral("promptLater"));
    EXPECT_FALSE(app.isShown(QStringLiteral("initialRangePrompt")));
    EXPECT_TRUE(guard.isSafe());
    app.navigate(QStringLiteral("/devices"));
    app.advance(1000ms);
    EXPECT_FALSE(app.isShown(QStringLiteral("initialRangePrompt")));
}

TEST(ConnectionUi, FirstRunPromptStartOpensMeasurementAndMeasuredUsersAreNotAsked)
{
    AppHarness app({true, false});
    app.start();
    app.advance(kConnectTime);
    ASSERT_TRUE(app.isShown(QStringLiteral("initialRangePrompt")));
    app.click(QStringLiteral("promptStart"));
    // Start navigates to the calibration route with source=setup in its query.
    EXPECT_EQ(app.ui().shell().routePath(), QStringLiteral("/calibration"));
    EXPECT_EQ(app.services().router().queryValue(QStringLiteral("source")), QStringLiteral("setup"));
    EXPECT_FALSE(app.isShown(QStringLiteral("initialRangePrompt")));
    // The prompt's blocker is gone; the measurement page holds its own while it is shown.
    EXPECT_EQ(app.services().installGuard().reasons(), QStringList {QStringLiteral("rom-calibration")});

    // A second harness in the same test, with the second option true, connects without any prompt.
    AppHarness measured({true, true});
    measured.start();
    measured.advance(kConnectTime);
    EXPECT_EQ(measured.text(QStringLiteral("statusText")), QStringLiteral("设备已连接"));
    EXPECT_FALSE(measured.isShown(QStringLiteral("initialRangePrompt")));
}

TEST(ConnectionUi, VisitingMeasurementPageAnswersThePrompt)
{
    AppHarness app({true, false});
    app.start(QStringLiteral("/calibration"));
    app.advance(kConnectTime);
    // Opening the measurement page counts as an answer, so the prompt shows neither there nor on
    // the next route.
    EXPECT_FALSE(app.isShown(QStringLiteral("initialRangePrompt")));
    app.navigate(QStringLiteral("/devices"));
    EXPECT_FALSE(app.isShown(QStringLiteral("initialRangePrompt")));
}

// One cancellation case: the workflow operation that must be running, and the user action that
// cancels it; both strings are compared with literals in the test body.
struct CancelledConnectCase {
    const char* operation; // "startup" or "manual-reconnect"
    const char* action; // "switch dialog", "forget" or "disconnect"
};

// Lets gtest print each parameter as "operation then action" in test names and failure messages.
void PrintTo(const CancelledConnectCase& c, std::ostream* os)
{
    *os << c.operation << " then " << c.action;
}

class CancelledConnect : public testing::TestWithParam<CancelledConnectCase> { };

TEST_P(CancelledConnect, HidesTheToastWithoutClaimingSuccess)
{
    const auto& param = GetParam();
    AppHarness app({true, true});
    app.sensor().setAdvertising(false);
    app.start();
    auto& workflow = app.services().workflow();
    // A manual reconnect is only offered once the start-up attempt has given up (waiting-user);
    // the menu's Reconnect item then starts it.
    if (QLatin1String(param.operation) == QLatin1String("manual-reconnect")) {
        for (int i = 0; i < 60 && workflow.getSnapshot().reconnectState != QLatin1String("waiting-user"); ++i)
            app.advance(1000ms);
        app.click(QStringLiteral("statusPill"));
        app.click(QStringLiteral("menuReconnect"));
    }
    // Half a second on, the requested operation must be running with its toast shown; with
    // advertising off it cannot complete on its own.
    app.advance(500ms);
    ASSERT_EQ(workflow.getSnapshot().operation, QString::fromLatin1(param.operation));
    ASSERT_TRUE(app.isShown(QStringLiteral("connectionToast")));

    const QString action = QString::fromLatin1(param.action);
    // disconnectManually returns a QCoro task, held in this optional until the test ends.
    std::optional<QCoro::Task<>> disconnect;
    if (action == QLatin1String("switch dialog")) {
        app.click(QStringLiteral("statusPill"));
        app.click(QStringLiteral("menuSwitch"));
    } else if (action == QLatin1String("forget")) {
        app.click(QStringLiteral("statusPill"));
        app.click(QStringLiteral("menuForget"));
        app.click(QStringLiteral("confirmAccept"));
    } else {
        disconnect.emplace(workflow.disconnectManually());
    }
    // For ten 20 ms steps the toast title must never read as connected, so a cancelled attempt
    // cannot flash a success.
    for (int i = 0; i < 10; ++i) {
        app.advance(20ms);
        EXPECT_NE(app.text(QStringLiteral("toastTitle")), QStringLiteral("设备已连接"))
            << "after " << i * 20 << " ms";
    }
    // The switch dialog still covers the page; closing it changes nothing and shows the page again.
    if (app.isShown(QStringLiteral("deviceSwitchDialog")))
        app.pressKey(Qt::Key_Escape);
    // Whatever the action, the toast ends hidden and the pill reports no connection.
    EXPECT_FALSE(app.isShown(QStringLiteral("connectionToast")));
    EXPECT_EQ(app.text(QStringLiteral("statusText")), QStringLiteral("设备未连接"));
}

// Six cases: each of the three cancelling actions under each of the two operations.
INSTANTIATE_TEST_SUITE_P(ConnectionUi, CancelledConnect,
    testing::Values(CancelledConnectCase {"startup", "switch dialog"},
        CancelledConnectCase {"startup", "forget"}, CancelledConnectCase {"startup", "disconnect"},
        CancelledConnectCase {"manual-reconnect", "switch dialog"},
        CancelledConnectCase {"manual-reconnect", "forget"},
        CancelledConnectCase {"manual-reconnect", "disconnect"}));

TEST(ConnectionUi, FirstRunPromptWaitsBehindTheForgetConfirmation)
{
    AppHarness app({true, false});
    // Advertising off keeps the sensor from connecting before the forget question is on screen.
    app.sensor().setAdvertising(false);
    app.start();
    app.click(QStringLiteral("statusPill"));
    app.click(QStringLiteral("menuForget"));
    ASSERT_TRUE(app.isShown(QStringLiteral("forgetConfirmation")));

    // The sensor turns up while the user is still reading the question.
    app.sensor().setAdvertising(true);
    // Waits up to 300 steps of 100 ms for the connection, then a further kConnectTime so a prompt
    // would have had time to appear.
    for (int i = 0; i < 300 && app.services().sensor().state() != QLatin1String("connected"); ++i)
        app.advance(100ms);
    app.advance(kConnectTime);
    ASSERT_EQ(app.services().sensor().state(), QStringLiteral("connected"));
    EXPECT_TRUE(app.isShown(QStringLiteral("forgetConfirmation")));
    // The prompt is held back while the confirmation dialog is open.
    EXPECT_FALSE(app.isShown(QStringLiteral("initialRangePrompt")));

    // Closing the dialog without confirming lets the waiting prompt show.
    app.click(QStringLiteral("dialogCloseButton"));
    app.advance(0ms);
    EXPECT_FALSE(app.isShown(QStringLiteral("forgetConfirmation")));
    EXPECT_TRUE(app.isShown(QStringLiteral("initialRangePrompt")));
}

TEST(ConnectionUi, ChevronPointsUpWhileClosedAndTurnsOverWhileOpen)
{
    AppHarness app({});
    app.start();
    // Closed, the chevron is an upward triangle at rotation 0; opening the menu turns the item by
    // 180 degrees.
    EXPECT_EQ(app.text(QStringLiteral("statusChevron")), QStringLiteral("▲"));
    EXPECT_EQ(app.item(QStringLiteral("statusChevron"))->rotation(), 0.0);
    app.click(QStringLiteral("statusPill"));
    EXPECT_EQ(app.item(QStringLiteral("statusChevron"))->rotation(), 180.0);
}

} // namespace
} // namespace corvanta
