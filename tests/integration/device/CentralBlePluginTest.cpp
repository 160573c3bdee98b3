/*
 * Exercises AndroidTransport over CentralBlePlugin over a VirtualCentral, all driven by virtual
 * time. The fixture registers one sensor and one device flagged as not a sensor, and records the
 * transport's state words and data events through its callbacks. The tests check the scan result,
 * the order of states during a connect, the data rate, writes reaching the sensor, a single
 * "disconnected" for each way a link can end, and that both a missing adapter and a powered-off
 * adapter classify as BluetoothDisabled.
 */
#include "transport/CentralBlePlugin.h"

#include "TaskProbe.h"
#include "protocol/SensorCommands.h"
#include "time/VirtualTime.h"
#include "transport/AndroidTransport.h"
#include "virtual/VirtualCentral.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace corvanta {
namespace {

using testing::TaskProbe;

const QString kSensor = QStringLiteral("C4:7F:51:A1:B2:01");

/// The Android transport over the plugin built on a central, here the virtual one.
class CentralBlePluginTest : public ::testing::Test {
protected:
    CentralBlePluginTest()
    {
        // Kept as a pointer so tests can later read the sensor's received writes, drop its link
        // and check whether it is still linked.
        sensor
            = &central.addDevice({.id = kSensor, .name = QStringLiteral("qm-rt57 lab"), .address = kSensor});
        // Flagged as not a sensor and given no name; the end-to-end scan below expects it to be
        // missing from the result.
        central.addDevice(
            {.id = QStringLiteral("AA:00:00:00:00:02"), .name = std::nullopt, .isSensor = false});
        transport.onStateChanged([this](const QString& state) { states << state; });
        transport.onData([this](const SensorDataEvent& event) { events.push_back(event); });
    }

    template <typename T> void finish(const TaskProbe<T>& probe)
    {
        // Capped at 1000 steps of 10 ms, which is 10 s of virtual time, so a task that never
        // finishes fails the assertion instead of looping forever.
        for (int i = 0; i < 1000 && !probe.done(); ++i)
            time.advance(10ms);
        ASSERT_TRUE(probe.done());
    }

    void scanAndConnect()
    {
        TaskProbe<std::vector<DiscoveredDevice>> scan(transport.scan());
        finish(scan);
        ASSERT_TRUE(scan.succeeded()) << scan.errorText().toStdString();
        TaskProbe<void> connect(transport.connect(kSensor));
        finish(connect);
        ASSERT_TRUE(connect.succeeded()) << connect.errorText().toStdString();
    }

    VirtualTime time;
    VirtualCentral central {time, time};
    CentralBlePlugin plugin {central, time};
    AndroidTransport transport {plugin, time, time};
    VirtualSensor* sensor = nullptr;
    QStringList states;
    std::vector<SensorDataEvent> events;
};

TEST_F(CentralBlePluginTest, ScanConnectStreamAndWriteEndToEnd)
{
    TaskProbe<std::vector<DiscoveredDevice>> scan(transport.scan());
    finish(scan);
    ASSERT_TRUE(scan.succeeded()) << scan.errorText().toStdString();
    // Only the sensor is listed, with its name and an empty third field; the non-sensor device is
    // left out.
    EXPECT_EQ(scan.value(),
        (std::vector<DiscoveredDevice> {{kSensor, QStringLiteral("qm-rt57 lab"), std::nullopt}}));

    TaskProbe<void> connect(transport.connect(kSensor));
    finish(connect);
    ASSERT_TRUE(connect.succeeded()) << connect.errorText().toStdString();
    // A scan ends in "idle" before the connect walks through connecting, discovering and
    // subscribing to connected.
    EXPECT_EQ(states,
        (QStringList {QStringLiteral("scanning"), QStringLiteral("idle"), QStringLiteral("connecting"),
            QStringLiteral("discovering"), QStringLiteral("subscribing"), QStringLiteral("connected")}));
    // Cleared so that the count below covers only the second that follows the connect.
    events.clear();
    time.advance(1s);
    // Ten data events in one virtual second is the rate this test expects from the sensor as it
    // comes.
    EXPECT_EQ(events.size(), 10u);

    const SensorCommand command = readBatteryCommand();
    TaskProbe<void> write(transport.write({command.begin(), command.end()}));
    finish(write);
    EXPECT_TRUE(write.succeeded()) << write.errorText().toStdString();
    ASSERT_FALSE(sensor->receivedWrites().empty());
    // The last write the sensor saw must equal the command bytes exactly, so the transport adds
    // nothing around them.
    EXPECT_EQ(sensor->receivedWrites().back(), std::vector<std::uint8_t>(command.begin(), command.end()));
}

TEST_F(CentralBlePluginTest, LostLinkAndBluetoothOffReportDisconnectedOnce)
{
    scanAndConnect();
    states.clear();
    // dropLink ends the link from the sensor's side; exactly one "disconnected" must follow.
    sensor->dropLink();
    EXPECT_EQ(states, (QStringList {QStringLiteral("disconnected")}));

    scanAndConnect();
    states.clear();
    // Reporting Bluetooth as disabled while connected must also end in exactly one "disconnected".
    plugin.reportBluetoothEnabled(false);
    EXPECT_EQ(states, (QStringList {QStringLiteral("disconnected")}));

    // The user's own disconnect is reported once although the link's end fires the callback too.
    scanAndConnect();
    states.clear();
    TaskProbe<void> disconnect(transport.disconnect());
    finish(disconnect);
    EXPECT_EQ(states, (QStringList {QStringLiteral("disconnected")}));
    // The sensor side must see the link closed too, not only the transport's state.
    EXPECT_FALSE(sensor->isLinked());
}

TEST_F(CentralBlePluginTest, NoAdapterMeansBluetoothIsOff)
{
    // With no adapter at all, the scan's error must classify the same way as a radio that is
    // switched off.
    central.setAdapterPresent(false);
    TaskProbe<std::vector<DiscoveredDevice>> scan(transport.scan());
    finish(scan);
    EXPECT_EQ(classifyBleError(scan.error()).code(), SensorTransportErrorCode::BluetoothDisabled);
}

TEST_F(CentralBlePluginTest, BluetoothSwitchedOffIsReadFromTheAdapterEachTime)
{
    scanAndConnect();
    TaskProbe<void> disconnect(transport.disconnect());
    finish(disconnect);

    // The adapter stays listed while its radio is off: only its power state tells.
    central.setAdapterPoweredOn(false);
    TaskProbe<std::vector<DiscoveredDevice>> offScan(transport.scan());
    finish(offScan);
    // scanAndConnect succeeded just before this, so the failure can only come from the power state
    // read now.
    ASSERT_TRUE(offScan.failed());
    EXPECT_EQ(classifyBleError(offScan.error()).code(), SensorTransportErrorCode::BluetoothDisabled);
    // The exact user-facing text is pinned, and isUserActionable must hold for it, unlike the
    // bridge's plain failures.
    EXPECT_EQ(offScan.errorText(), QStringLiteral("手机蓝牙未开启，请开启蓝牙后重试。"));
    EXPECT_TRUE(isUserActionable(offScan.error()));

    // Powering the radio back on must let a full scan and connect succeed again, so the earlier
    // off state is not kept.
    central.setAdapterPoweredOn(true);
    scanAndConnect();
}

} // namespace
} // namespace corvanta
