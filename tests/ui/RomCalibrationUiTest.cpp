/*
 * UI tests for measuring a wrist's personal range of motion with the virtual sensor. AppHarness
 * options choose a wrist that autoplays kWristRange, a bound device, or a profile that is already
 * measured. The steps come from CalibrationSteps.h, and a direction can be measured only after the
 * centre has been confirmed on a connected sensor. The tests follow a first-run calibration
 * through to its saved profile and scaled game input, then a disconnect during the countdown. They
 * also check which return paths the page follows when calibration finishes or is cancelled.
 */
#include "AppHarness.h"
#include "CalibrationSteps.h"
#include "RomCalibrationPanelModel.h"
#include "RomCalibrationViewModel.h"
#include "profile/MotionProfileRepository.h"
#include "storage/KeyValueStore.h"
#include "virtual/VirtualSensor.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using namespace std::chrono_literals;

// Long enough for a scan, the connection and the 50 Hz configuration of the virtual sensor.
constexpr std::chrono::milliseconds kConnectTime {6000};
// The demo wrist of the showroom: forward 28, backward 22, left 17, right 34 degrees.
constexpr DirectionalRange kWristRange {17, 34, 28, 22};

/// Presses the control from the keyboard: Tab until it has the focus, then Space.
void pressWithKeyboard(AppHarness& app, const QString& objectName)
{
    auto* item = app.item(objectName);
    ASSERT_NE(item, nullptr) << objectName.toStdString();
    // At most 40 Tab presses; a control that is never reached fails the assertion below instead of
    // looping.
    for (int i = 0; i < 40 && !item->hasActiveFocus(); ++i)
        app.pressKey(Qt::Key_Tab);
    ASSERT_TRUE(item->hasActiveFocus()) << objectName.toStdString() << " is not reachable with Tab";
    app.pressKey(Qt::Key_Space);
}

void connectThroughSwitchDialog(AppHarness& app)
{
    // Opens the status pill's menu and its switch dialog, waits for the scan, connects, and then
    // waits for the connection to finish.
    app.click(QStringLiteral("statusPill"));
    app.click(QStringLiteral("menuSwitch"));
    app.advance(kConnectTime);
    app.click(QStringLiteral("connectButton"));
    app.advance(kConnectTime);
    ASSERT_EQ(app.services().sensor().state(), QStringLiteral("connected"));
}

TEST(RomCalibrationUi, AutoplayingWristIsMeasuredFromTheFirstRunPromptToTheSavedProfile)
{
    AppHarness app({.autoplayRange = kWristRange});
    app.start(QStringLiteral("/devices"));
    connectThroughSwitchDialog(app);

    ASSERT_TRUE(app.isShown(QStringLiteral("initialRangePrompt")));
    app.click(QStringLiteral("promptStart"));
    // Starting from the first-run prompt tags the calibration route with source=setup.
    EXPECT_EQ(app.services().router().fullPath(), QStringLiteral("/calibration?source=setup"));
    EXPECT_EQ(app.text(QStringLiteral("pageEyebrow")), QStringLiteral("个人活动范围"));
    EXPECT_EQ(app.text(QStringLiteral("pageTitle")), QStringLiteral("确认自然中心位置"));
    // While calibration runs it holds a reason with the install guard, and it releases that reason
    // when it finishes.
    EXPECT_TRUE(app.services().installGuard().reasons().contains(QStringLiteral("rom-calibration")));
    app.saveScreenshot(QStringLiteral("calibration-centre"));

    confirmCentre(app);
    EXPECT_EQ(app.text(QStringLiteral("pageTitle")), QStringLiteral("个人活动范围测量"));
    EXPECT_EQ(app.text(QStringLiteral("romKicker")), QStringLiteral("第 1 / 4 项"));
    app.saveScreenshot(QStringLiteral("calibration-guide"));
    // Four directions, one per step shown in the kicker.
    for (int i = 0; i < 4; ++i)
        measureCurrentDirection(app);

    ASSERT_EQ(panel(app).phase(), QStringLiteral("summary"));
    EXPECT_EQ(app.text(QStringLiteral("romHeading")), QStringLiteral("测量已完成"));
    app.saveScreenshot(QStringLiteral("calibration-summary"));
    pressWithKeyboard(app, QStringLiteral("romFinishButton"));

    EXPECT_EQ(app.services().router().fullPath(), QStringLiteral("/games"));
    EXPECT_FALSE(app.services().installGuard().reasons().contains(QStringLiteral("rom-calibration")));
    const auto profile = app.services().motionProfile().getCurrent();
    // Each measured maximum must be within 1° of the autoplayed wrist. The active range is 80 % of
    // it, so a right maximum of 34 gives about 27.2.
    ASSERT_TRUE(profile.measuredRange.has_value());
    const auto& measured = *profile.measuredRange;
    EXPECT_NEAR(measured.forwardMax, 28.0, 1.0);
    EXPECT_NEAR(measured.backwardMax, 22.0, 1.0);
    EXPECT_NEAR(measured.leftMax, 17.0, 1.0);
    EXPECT_NEAR(measured.rightMax, 34.0, 1.0);
    EXPECT_EQ(profile.activeRange, scaleRange(measured, 0.8));

    // Stored, so the first-run prompt has nothing to ask on the next start.
    KeyValueStore store(app.services().store().filePath().section(QLatin1Char('/'), 0, -2));
    // A second store opened on the directory of the harness's store file, which is the path with
    // its last segment dropped, reads back the saved profile.
    const auto stored = MotionProfileRepository(store).load();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->measuredRange, measured);

    // The game input reaches full deflection at the new active range, and only there.
    auto& wrist = *app.services().demoMotion();
    // Tilting right and backward to the active range's limits gives full deflection, x 1 and y −1,
    // and half the left limit gives about −0.5. The 1500 ms give the wrist time to reach its
    // target tilt.
    wrist.setTargetTilt(profile.activeRange.rightMax, -profile.activeRange.backwardMax);
    app.advance(1500ms);
    EXPECT_NEAR(app.services().sensor().getSnapshot().gameInput.x, 1.0, 0.01);
    EXPECT_NEAR(app.services().sensor().getSnapshot().gameInput.y, -1.0, 0.01);
    wrist.setTargetTilt(-profile.activeRange.leftMax / 2, 0);
    app.advance(1500ms);
    EXPECT_LT(app.services().sensor().getSnapshot().gameInput.x, -0.4);
    EXPECT_GT(app.services().sensor().getSnapshot().gameInput.x, -0.6);
}

TEST(RomCalibrationUi, DisconnectDuringCountdownKeepsAcceptedDirectionsAndAsksForTheCentreAgain)
{
    AppHarness app({.bound = true, .autoplayRange = kWristRange});
    app.start(QStringLiteral("/calibration?source=settings"));
    app.advance(kConnectTime);
    ASSERT_EQ(app.services().sensor().state(), QStringLiteral("connected"));
    confirmCentre(app);
    measureCurrentDirection(app);

    // One second into the countdown the link drops. Within 100 ms the panel falls back to the
    // guide for the second direction, and the page stays on the range step until the sensor
    // reconnects.
    app.click(QStringLiteral("romReadyButton"));
    app.advance(1000ms);
    ASSERT_EQ(panel(app).phase(), QStringLiteral("countdown"));
    app.sensor().dropLink();
    app.advance(100ms);
    EXPECT_EQ(panel(app).phase(), QStringLiteral("guide"));
    EXPECT_EQ(app.text(QStringLiteral("romKicker")), QStringLiteral("第 2 / 4 项"));
    EXPECT_EQ(app.text(QStringLiteral("romMessage")),
        QString::fromUtf8(RomCalibrationPanelModel::kDisconnectedMessage));
    EXPECT_EQ(page(app).step(), QStringLiteral("range"));

    // Back on the air the workflow reconnects; the page asks for the centre before going on.
    app.advance(kConnectTime);
    ASSERT_EQ(app.services().sensor().state(), QStringLiteral("connected"));
    // After reconnecting, the page asks for the centre again before any further measuring.
    EXPECT_EQ(page(app).step(), QStringLiteral("center"));
    confirmCentre(app);
    // The countdown timer went with the attempt: nothing was measured meanwhile.
    EXPECT_EQ(panel(app).phase(), QStringLiteral("guide"));
    EXPECT_EQ(app.text(QStringLiteral("romKicker")), QStringLiteral("第 2 / 4 项"));
    // The forward direction accepted before the drop is still held.
    EXPECT_EQ(panel(app).snapshot().measurement.measuredRange.get(RomDirection::Forward).has_value(), true);
    EXPECT_FALSE(app.isShown(QStringLiteral("romMessage")));

    // Cancelling asks first, then leaves for the settings page without saving.
    app.click(QStringLiteral("romCancelButton"));
    EXPECT_TRUE(app.text(QStringLiteral("confirmQuestion"))
                    .startsWith(QStringLiteral("确认退出个人活动范围测量吗？")));
    app.click(QStringLiteral("confirmAccept"));
    EXPECT_EQ(app.services().router().fullPath(), QStringLiteral("/mine/settings"));
    // Cancelling returns to the settings source and leaves no measured range saved.
    EXPECT_FALSE(app.services().motionProfile().hasMeasuredRange());
}

TEST(RomCalibrationUi, ReturnQueryIsFollowedOnlyForThisApplicationsPaths)
{
    // Each case gives a source query, a return query and the expected target. An application path
    // with a single leading slash is followed whatever the source. A protocol-relative path, a
    // path without a leading slash, an absolute URL or an empty return falls back to the settings
    // page when the source is settings, and to the game list otherwise.
    const struct {
        const char* source;
        const char* returnPath;
        const char* target;
    } cases[] = {
        {"", "/training/kart-racing", "/training/kart-racing"},
        {"settings", "/training/kart-racing", "/training/kart-racing"},
        {"", "//x", "/games"},
        {"settings", "//evil.example/x", "/mine/settings"},
        {"", "x", "/games"},
        {"settings", "", "/mine/settings"},
        {"setup", "https://example.com", "/games"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            RomCalibrationViewModel::targetFor(QString::fromUtf8(c.source), QString::fromUtf8(c.returnPath)),
            QString::fromUtf8(c.target))
            << c.source << " " << c.returnPath;
    }

    // Through the page: the encoded path of a game, as the game list sends it.
    AppHarness app({.bound = true, .measured = true});
    // The return path arrives percent-encoded, as the game list sends it.
    app.start(QStringLiteral("/calibration?return=%2Ftraining%2Fkart-racing"));
    app.click(QStringLiteral("centerStartButton"));
    // Without a connected sensor the centre cannot be confirmed.
    EXPECT_EQ(app.text(QStringLiteral("centerHeading")), QStringLiteral("自然中心位置确认未完成"));
    // The encoded value decodes to the protocol-relative //x, so cancelling goes to the game list
    // instead.
    app.navigate(QStringLiteral("/calibration?return=%2F%2Fx"));
    app.advance(kConnectTime);
    confirmCentre(app);
    app.click(QStringLiteral("romCancelButton"));
    app.click(QStringLiteral("confirmAccept"));
    EXPECT_EQ(app.services().router().fullPath(), QStringLiteral("/games"));
}

} // namespace
} // namespace corvanta
