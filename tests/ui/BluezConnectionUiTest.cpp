#include "AccessibleDriver.h"
#include "AppHarness.h"
#include "EmulatorControl.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using testing::EmulatorControl;

const QString kSensor = QLatin1String(EmulatorControl::kSensor);

/// Advances until the status pill says `text`, at most `limit`.
bool waitForStatus(AppHarness& app, const QString& text, std::chrono::milliseconds limit)
{
    for (auto waited = 0ms; waited < limit; waited += 100ms) {
        if (app.text(QStringLiteral("statusText")) == text)
            return true;
        app.advance(100ms);
    }
    return app.text(QStringLiteral("statusText")) == text;
}

// The application without --demo: its sensor comes through Qt Bluetooth from the emulated bluetoothd.
TEST(BluezConnectionUi, BindsConfiguresAndReconnectsAfterALostLink)
{
    EmulatorControl control;
    ASSERT_TRUE(control.isRunning()) << "run this suite under tests/support/with-emulated-bluez";
    control.reset();
    // Measured already, so no first-run prompt covers the status pill once the sensor is connected.
    AppHarness app({.measured = true, .emulatedBluez = true});
    app.start(QStringLiteral("/devices"));
    EXPECT_EQ(app.text(QStringLiteral("statusText")), QStringLiteral("设备未连接"));

    AccessibleDriver driver(app.window());
    app.click(QStringLiteral("statusPill"));
    ASSERT_TRUE(driver.press(QStringLiteral("更换设备")));
    app.advance(4000ms);
    EXPECT_EQ(app.item(QStringLiteral("deviceChoice"))->property("currentText").toString(),
        QStringLiteral("QM-RT57-A1B2 · C4:7F:51:A1:B2:01"));
    ASSERT_TRUE(driver.press(QStringLiteral("连接此设备")));
    ASSERT_TRUE(waitForStatus(app, QStringLiteral("设备已连接"), 8s))
        << app.text(QStringLiteral("statusText")).toStdString();
    app.advance(500ms);
    EXPECT_EQ(app.text(QStringLiteral("batteryText")), QStringLiteral("80%"));
    EXPECT_TRUE(app.services().workflow().getSnapshot().binding.has_value());
    EXPECT_TRUE(control.writes(kSensor).contains(QStringLiteral("FFAA030800 command")))
        << "the sensor was configured to 50 Hz";
    app.saveScreenshot(QStringLiteral("bluez-connected"));

    // The sensor is carried out of range: the pill says so, then the workflow brings it back.
    control.dropLink(kSensor);
    ASSERT_TRUE(waitForStatus(app, QStringLiteral("设备未连接"), 3s))
        << app.text(QStringLiteral("statusText")).toStdString();
    ASSERT_TRUE(waitForStatus(app, QStringLiteral("设备已连接"), 15s))
        << app.text(QStringLiteral("statusText")).toStdString();
    EXPECT_EQ(app.services().sensor().state(), QStringLiteral("connected"));
    const int rate = app.services().sensor().getSnapshot().rateHz;
    app.advance(1200ms);
    EXPECT_GE(app.services().sensor().getSnapshot().rateHz, 45) << "rate before " << rate;
}

} // namespace
} // namespace corvanta
