/*
 * UI tests that drive the settings, disclaimer and diagnostics pages through the application
 * window in virtual time, against the virtual demo sensor. Each test builds its own AppHarness,
 * starts it on a route, moves time with advance() and reads the result back through named items,
 * accessible names and the services behind them. The small helpers bring the sensor to a
 * connected, streaming state, draw frames so that frame-driven lines refresh, and reach the
 * diagnostics view model behind the page. The order matters throughout: start, then advance past
 * the connection time, then dismiss the first-run prompt, and only then check the page.
 */
#include "AccessibleDriver.h"
#include "AppHarness.h"
#include "CalibrationSteps.h"
#include "DeveloperDebugViewModel.h"
#include "connection/ConnectionWorkflow.h"
#include "settings/SettingsFormat.h"
#include "sound/SoundSettings.h"
#include "virtual/VirtualSensor.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace corvanta {
namespace {

// Long enough for a scan, the connection and the 50 Hz configuration of the virtual sensor.
constexpr std::chrono::milliseconds kConnectTime {6000};
// One notification period of the 50 Hz stream, so each call to showFrames' loop covers one sensor
// frame and one drawn frame.
constexpr std::chrono::milliseconds kFrame {20};
// The third value, 28, is the one the remeasuring test later expects back as forwardMax when this
// range is autoplayed.
constexpr DirectionalRange kWristRange {17, 34, 28, 22};

/// Holds the sensor still at one pose: angles the frame's 16-bit fields carry exactly.
class HeldPose final : public MotionSource {
public:
    // The pose is fixed at construction and never changes; a test swaps the whole source through
    // setMotionSource to move the wrist.
    explicit HeldPose(SensorPose pose)
        : m_pose(pose)
    {
    }
    // The time argument is ignored, so every notification carries the same three angles.
    SensorPose poseAt(double /*monotonicMs*/) override { return m_pose; }

private:
    SensorPose m_pose;
};

/// Lets the window draw `count` frames, one per sensor notification.
void showFrames(AppHarness& app, int count)
{
    // Virtual time and drawing alternate: each 20 ms step lets one notification arrive, and the
    // grab then forces a render, which is what makes the frame-driven diagnostics lines pick it
    // up.
    for (int i = 0; i < count; ++i) {
        app.advance(kFrame);
        [[maybe_unused]] const QImage frame = app.window().grabWindow();
    }
}

// Finds the diagnostics page by object name and takes its "model" property, relying on that object
// being a DeveloperDebugViewModel.
DeveloperDebugViewModel& diagnostics(AppHarness& app)
{
    return *qobject_cast<DeveloperDebugViewModel*>(
        app.find(QStringLiteral("developerDebugView"))->property("model").value<QObject*>());
}

/// The state line of a streaming sensor: connected, at the rate the service measures over its last second
/// (50 or 51 frames of a 50 Hz stream, by where the second's edge falls).
void expectStreaming(AppHarness& app)
{
    // The rate is read from the service first and the same number is formatted into the expected
    // text, so the check only passes if the page shows exactly what the service measured.
    const int rate = app.services().sensor().getSnapshot().rateHz;
    EXPECT_GE(rate, 50);
    EXPECT_LE(rate, 51);
    EXPECT_EQ(app.text(QStringLiteral("stateLine")).toStdString(),
        QStringLiteral("State：connected · Rate：%1 Hz").arg(rate).toStdString());
}

/// The diagnostics page over the bound demo sensor, connected and streaming.
void openConnectedDiagnostics(AppHarness& app)
{
    // Opens straight on the diagnostics route of a bound harness and waits out the connection
    // before asserting the sensor state.
    app.start(QStringLiteral("/mine/settings/debug"));
    app.advance(kConnectTime);
    ASSERT_EQ(app.services().sensor().state(), QStringLiteral("connected"));
    // Without a measured range the first-run prompt asks first; later.
    app.click(QStringLiteral("promptLater"));
    showFrames(app, 2);
}

TEST(SettingsUi, RemeasuringFromTheSettingsPageReturnsThereWithTheNewRange)
{
    // Bound, so the demo sensor connects on its own, and autoplaying kWristRange, so the
    // measurement steps receive that range as the wrist's motion.
    AppHarness app({.bound = true, .autoplayRange = kWristRange});
    app.start(QStringLiteral("/mine/settings"));
    app.advance(kConnectTime);
    // The first-run prompt comes up over the page once the sensor is connected; the user puts it off and
    // measures from the settings page instead.
    ASSERT_TRUE(app.isShown(QStringLiteral("initialRangePrompt")));
    app.click(QStringLiteral("promptLater"));
    app.advance(500ms);
    EXPECT_EQ(app.text(QStringLiteral("pageEyebrow")), QStringLiteral("Settings"));
    EXPECT_EQ(app.text(QStringLiteral("pageTitle")), QStringLiteral("设置"));
    EXPECT_EQ(app.text(QStringLiteral("rangeNote")), QStringLiteral("尚未完成个人活动范围测量。"));
    EXPECT_FALSE(app.isShown(QStringLiteral("measuredRangeLine")));
    EXPECT_EQ(app.text(QStringLiteral("measureButton")), QStringLiteral("开始个人活动范围测量"));

    ASSERT_FALSE(app.isShown(QStringLiteral("initialRangePrompt")));
    pressAccessibly(app, QStringLiteral("measureButton"));
    // The query marks where the calibration started, which is what brings the user back to
    // /mine/settings after the finish button.
    EXPECT_EQ(app.services().router().fullPath(), QStringLiteral("/calibration?source=settings"));
    pressAccessibly(app, QStringLiteral("centerStartButton"));
    app.advance(1500ms);
    // The 1500 ms after the centre button covers the neutral-pose hold before the range step
    // starts.
    ASSERT_EQ(page(app).step(), QStringLiteral("range"));
    // One measurement for each of the four directions in the range.
    for (int i = 0; i < 4; ++i)
        measureCurrentDirection(app);
    app.click(QStringLiteral("romFinishButton"));

    ASSERT_EQ(app.services().router().fullPath(), QStringLiteral("/mine/settings"));
    const auto profile = app.services().motionProfile().getCurrent();
    ASSERT_TRUE(profile.measuredRange.has_value());
    // The measured forward maximum must land within one degree of the autoplayed 28.
    EXPECT_NEAR(profile.measuredRange->forwardMax, 28.0, 1.0);
    EXPECT_FALSE(app.isShown(QStringLiteral("rangeNote")));
    // Both range lines are compared with formatRangeLine over the stored profile, so the page is
    // checked against the stored values rather than against fixed text.
    EXPECT_EQ(app.text(QStringLiteral("measuredRangeLine")).toStdString(),
        formatRangeLine("实测活动范围：", *profile.measuredRange));
    EXPECT_EQ(app.text(QStringLiteral("activeRangeLine")).toStdString(),
        formatRangeLine("当前训练范围：", profile.activeRange));
    EXPECT_EQ(app.text(QStringLiteral("ratioLine")), QStringLiteral("训练比例 80% · 死区 0.5° / 0.5°"));
    EXPECT_EQ(app.text(QStringLiteral("measureButton")), QStringLiteral("重新测量个人活动范围"));
    app.saveScreenshot(QStringLiteral("settings-measured"));

    // The settings page also links to the diagnostics route used by the remaining tests.
    pressAccessibly(app, QStringLiteral("diagnosticsButton"));
    EXPECT_EQ(app.services().router().fullPath(), QStringLiteral("/mine/settings/debug"));
}

TEST(SettingsUi, DisclaimerListsItsSectionsInOrderAndLeadsBackToMine)
{
    // No binding and no sensor are needed: the disclaimer is static content.
    AppHarness app({});
    app.start(QStringLiteral("/mine"));
    ASSERT_TRUE(
        AccessibleDriver(app.window()).press(QStringLiteral("免责声明与隐私"), QAccessible::ListItem));
    // A zero advance lets the queued navigation run without moving virtual time.
    app.advance(std::chrono::milliseconds {0});
    ASSERT_EQ(app.services().router().fullPath(), QStringLiteral("/mine/disclaimer"));
    EXPECT_EQ(app.text(QStringLiteral("pageEyebrow")), QStringLiteral("Disclaimer & Privacy"));
    EXPECT_EQ(app.text(QStringLiteral("pageTitle")), QStringLiteral("免责声明与隐私"));
    const QString titles[] = {QStringLiteral("产品定位说明"), QStringLiteral("主动发力与量力而行"),
        QStringLiteral("硬件声明"), QStringLiteral("上门服务声明"), QStringLiteral("数据与隐私说明")};
    // Starts below any real y, so the first section always passes; each later one must sit
    // strictly lower than the one before, which checks that the visual order matches the index
    // order.
    double previousY = -1.0;
    for (int i = 0; i < 5; ++i) {
        auto* section = app.item(QStringLiteral("disclaimerSection%1").arg(i));
        ASSERT_NE(section, nullptr) << i;
        EXPECT_EQ(section->property("title").toString(), titles[i]);
        EXPECT_GT(section->y(), previousY);
        previousY = section->y();
    }
    EXPECT_EQ(app.text(QStringLiteral("disclaimerFootnote")),
        QStringLiteral("科梵达 Corvanta · 免责声明与隐私 · V0.1.3 · 内部验证版"));
    pressAccessibly(app, QStringLiteral("disclaimerHome"));
    EXPECT_EQ(app.services().router().fullPath(), QStringLiteral("/mine"));
}

TEST(SettingsUi, DiagnosticsLinesFollowAScriptedMotionOncePerDisplayFrame)
{
    // Bound but not yet connected: the first checks run before any time has passed.
    AppHarness app({.bound = true});
    app.start(QStringLiteral("/mine/settings/debug"));
    // Nothing connected yet: placeholders, and no battery to read.
    EXPECT_EQ(app.text(QStringLiteral("angleLine")), QStringLiteral("Angle：-- / -- / --"));
    EXPECT_EQ(app.text(QStringLiteral("batteryLine")), QStringLiteral("Battery Raw：-- · Percent：--%"));
    EXPECT_EQ(app.text(QStringLiteral("notifyLine")), QStringLiteral("最近 Notify：等待 BLE Notify…"));
    // Reading the battery is disabled until a sensor is connected.
    EXPECT_FALSE(app.item(QStringLiteral("readBatteryButton"))->isEnabled());

    // Set before the connection, so the very first frames already carry this pose.
    app.sensor().setMotionSource(std::make_shared<HeldPose>(SensorPose {11.25, -2.8125, 45.0}));
    app.advance(kConnectTime);
    // The first-run prompt asks for a measurement over the page; later.
    app.click(QStringLiteral("promptLater"));
    showFrames(app, 5);
    expectStreaming(app);
    // Angles are shown to two decimals, so -2.8125 reads as -2.81.
    EXPECT_EQ(app.text(QStringLiteral("angleLine")), QStringLiteral("Angle：11.25 / -2.81 / 45.00"));
    // Only the start of the latest notification's bytes is checked; the rest of the frame is left
    // unchecked.
    EXPECT_TRUE(app.text(QStringLiteral("notifyLine")).startsWith(QStringLiteral("最近 Notify：55 61")));

    // The centre is taken where the wrist rests now; the input then reads neutral there.
    pressAccessibly(app, QStringLiteral("recalibrateButton"));
    showFrames(app, 60);
    // The zero takes the first two angles of the held pose, 11.25 and -2.8125.
    EXPECT_EQ(app.text(QStringLiteral("zeroLine")), QStringLiteral("Zero：11.25 / -2.81"));
    EXPECT_EQ(app.text(QStringLiteral("gameInputLine")),
        QStringLiteral("GameInput：0.000 / 0.000 · calibrated=true"));

    // Tilted right by 10 degrees of a 20-degree active range: half deflection.
    app.sensor().setMotionSource(std::make_shared<HeldPose>(SensorPose {11.25, 7.1875, 45.0}));
    showFrames(app, 3);
    EXPECT_EQ(app.text(QStringLiteral("angleLine")), QStringLiteral("Angle：11.25 / 7.19 / 45.00"));
    // Only the leading digits of the deflection are checked.
    EXPECT_TRUE(app.text(QStringLiteral("gameInputLine")).startsWith(QStringLiteral("GameInput：0.4")));
    EXPECT_GE(diagnostics(app).history().samples().size(), 60U);

    // A second of notifications with few frames drawn: the page follows the frames, not the sensor.
    QSignalSpy lines(&diagnostics(app), &DeveloperDebugViewModel::linesChanged);
    QSignalSpy frames(&app.window(), &QQuickWindow::afterAnimating);
    // One second of virtual time is about 50 notifications, yet only the frames drawn here count;
    // fewer than 25 line changes shows the lines did not follow each notification.
    app.advance(1000ms);
    showFrames(app, 1);
    EXPECT_LE(lines.count(), frames.count());
    EXPECT_LT(lines.count(), 25);
    app.saveScreenshot(QStringLiteral("diagnostics-streaming"));
    // Scrolled down to the plot and the self-test, where the bottom of the page must clear the tab bar.
    auto* scroll = app.find(QStringLiteral("appScroll"));
    // Setting contentY to the content height minus the window height scrolls to the very bottom of
    // the page.
    scroll->setProperty("contentY", scroll->property("contentHeight").toDouble() - app.window().height());
    showFrames(app, 2);
    app.saveScreenshot(QStringLiteral("diagnostics-plot"));
}

TEST(SettingsUi, ReadingTheBatteryUpdatesItsLines)
{
    AppHarness app({.bound = true});
    openConnectedDiagnostics(app);
    // Read once on connecting: the demo sensor's 395 is about 80 percent.
    EXPECT_EQ(app.text(QStringLiteral("batteryLine")), QStringLiteral("Battery Raw：395 · Percent：80%"));

    // The sensor's value changes silently; the page only learns of it through the explicit read
    // below.
    app.sensor().setBatteryRaw(370);
    pressAccessibly(app, QStringLiteral("readBatteryButton"));
    showFrames(app, 10);
    EXPECT_EQ(app.text(QStringLiteral("batteryLine")), QStringLiteral("Battery Raw：370 · Percent：45%"));
    const auto battery = app.services().sensor().getSnapshot().battery;
    ASSERT_TRUE(battery.rawHex.has_value());
    // The hex line must be exactly the snapshot's rawHex string.
    EXPECT_EQ(app.text(QStringLiteral("batteryHexLine")).toStdString(), *battery.rawHex);
    EXPECT_NE(app.text(QStringLiteral("batteryUpdatedLine")), QStringLiteral("Battery Updated：--"));
    EXPECT_FALSE(app.isShown(QStringLiteral("debugActionError")));
}

TEST(SettingsUi, FailedBatteryRequestShowsItsMessageUntilTheNextTry)
{
    AppHarness app({.bound = true});
    openConnectedDiagnostics(app);
    // With writes refused, the battery request fails inside the sensor.
    app.sensor().setFaults({.writesRefused = true});
    pressAccessibly(app, QStringLiteral("readBatteryButton"));
    showFrames(app, 5);
    ASSERT_TRUE(app.isShown(QStringLiteral("debugActionError")));
    EXPECT_FALSE(app.text(QStringLiteral("debugActionError")).isEmpty());
    // A failure leaves the button enabled for another try, and the battery line keeps the value
    // read on connecting.
    EXPECT_TRUE(app.item(QStringLiteral("readBatteryButton"))->isEnabled());
    EXPECT_EQ(app.text(QStringLiteral("batteryLine")), QStringLiteral("Battery Raw：395 · Percent：80%"));

    // Clearing the faults and retrying must hide the earlier error.
    app.sensor().setFaults({});
    pressAccessibly(app, QStringLiteral("readBatteryButton"));
    showFrames(app, 5);
    EXPECT_FALSE(app.isShown(QStringLiteral("debugActionError")));
}

TEST(SettingsUi, DisconnectKeepsTheBindingAndThePageFollowsTheSensorBack)
{
    AppHarness app({.bound = true});
    openConnectedDiagnostics(app);

    pressAccessibly(app, QStringLiteral("disconnectButton"));
    // The full connection time is waited out, so an unwanted automatic reconnection would show up
    // in the state check.
    app.advance(kConnectTime);
    showFrames(app, 2);
    EXPECT_EQ(app.services().sensor().state(), QStringLiteral("disconnected"));
    EXPECT_TRUE(app.services().workflow().getSnapshot().binding.has_value());
    // "State：disconnected" is 18 characters (5 + 1 + 12), so only that prefix is compared and
    // whatever the line shows after it is ignored.
    EXPECT_EQ(app.text(QStringLiteral("stateLine")).left(18), QStringLiteral("State：disconnected"));
    EXPECT_FALSE(app.item(QStringLiteral("readBatteryButton"))->isEnabled());

    // The status pill brings the kept binding back; the page shows it streaming again.
    app.click(QStringLiteral("statusPill"));
    app.click(QStringLiteral("menuReconnect"));
    app.advance(kConnectTime);
    showFrames(app, 60);
    expectStreaming(app);
    EXPECT_TRUE(app.item(QStringLiteral("readBatteryButton"))->isEnabled());

    // An unexpected drop and the workflow's own reconnection, while the page stays open.
    app.sensor().dropLink();
    showFrames(app, 5);
    EXPECT_FALSE(app.text(QStringLiteral("stateLine")).startsWith(QStringLiteral("State：connected")));
    app.advance(kConnectTime);
    showFrames(app, 60);
    expectStreaming(app);
    // The plot starts afresh with the new connection's clock instead of mixing two.
    const auto& samples = diagnostics(app).history().samples();
    ASSERT_FALSE(samples.empty());
    // The spread between the oldest and newest sample stays within 10,000 only if the history did
    // not keep samples stamped by the previous connection's clock.
    EXPECT_LE(samples.back().timestamp - samples.front().timestamp, 10'000.0);
}

TEST(SettingsUi, LatencySelfTestReportsMedianAndP99Over500Frames)
{
    AppHarness app({.bound = true});
    openConnectedDiagnostics(app);
    // Before any run the result shows the model's idle text.
    EXPECT_EQ(
        app.text(QStringLiteral("latencyResult")), QString::fromUtf8(DeveloperDebugViewModel::kLatencyIdle));

    pressAccessibly(app, QStringLiteral("latencyButton"));
    EXPECT_TRUE(diagnostics(app).latencyRunning());
    showFrames(app, 10);
    EXPECT_TRUE(app.text(QStringLiteral("latencyButton")).startsWith(QStringLiteral("自检中…")));
    // The loop ends as soon as the self-test stops; 700 frames leave room past the 500 the result
    // reports.
    for (int i = 0; i < 700 && diagnostics(app).latencyRunning(); ++i)
        showFrames(app, 1);
    // A zero advance lets the final result be posted before it is read.
    app.advance(0ms);
    EXPECT_FALSE(diagnostics(app).latencyRunning());
    const QString result = app.text(QStringLiteral("latencyResult"));
    EXPECT_TRUE(result.startsWith(QStringLiteral("中位数 "))) << result.toStdString();
    EXPECT_TRUE(result.contains(QStringLiteral(" ms · p99 "))) << result.toStdString();
    EXPECT_TRUE(result.endsWith(QStringLiteral("（500 帧）"))) << result.toStdString();
    EXPECT_EQ(app.text(QStringLiteral("latencyButton")), QStringLiteral("延迟自检"));
}

TEST(SettingsUi, LatencySelfTestStopsWhenTheSensorGoes)
{
    AppHarness app({.bound = true});
    openConnectedDiagnostics(app);
    pressAccessibly(app, QStringLiteral("latencyButton"));
    showFrames(app, 10);
    // The link drops ten frames into the run, so the self-test is still running when the sensor
    // goes.
    app.sensor().dropLink();
    showFrames(app, 2);
    EXPECT_FALSE(diagnostics(app).latencyRunning());
    EXPECT_EQ(app.text(QStringLiteral("latencyResult")),
        QString::fromUtf8(DeveloperDebugViewModel::kLatencyCancelled));
}

TEST(SettingsUi, TheSoundCardSetsVolumeAndMuteThroughTheAccessibilityTreeAndKeepsThem)
{
    AppHarness app({});
    app.start(QStringLiteral("/mine/settings"));
    // Accessibility has to be active for the driver to find the slider's accessible interface.
    QAccessible::setActive(true);
    AccessibleDriver driver(app.window());
    EXPECT_TRUE(driver.has(QStringLiteral("声音")));
    auto* slider = driver.find(QStringLiteral("音量"), QAccessible::Slider);
    ASSERT_NE(slider, nullptr) << driver.describe().join(QLatin1Char('\n')).toStdString();
    ASSERT_NE(slider->valueInterface(), nullptr);
    // 70 is the volume the stored settings start from in a fresh harness.
    EXPECT_EQ(slider->valueInterface()->currentValue().toInt(), 70);
    slider->valueInterface()->setCurrentValue(40);
    app.advance(0ms);
    EXPECT_EQ(app.text(QStringLiteral("soundVolumeText")), QStringLiteral("40%"));

    ASSERT_TRUE(driver.press(QStringLiteral("静音")));
    app.advance(0ms);
    EXPECT_FALSE(app.item(QStringLiteral("soundVolumeSlider"))->isEnabled())
        << "the volume waits while the games are muted";
    // Volume is stored as a fraction, so the slider's 40 is kept as 0.4, together with the muted
    // flag.
    EXPECT_EQ(SoundSettingsRepository(app.services().store()).load(), (SoundSettings {0.4, true}));
}

} // namespace
} // namespace corvanta
