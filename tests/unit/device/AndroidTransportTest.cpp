/*
 * Drives AndroidTransport against a fake BLE plugin on virtual time. Each async operation is
 * wrapped in a TaskProbe and settled by advancing the clock. The fixture records every state
 * string and data event sent to the transport's callbacks. The plugin's call log shows which
 * native calls were made and in what order. Each test arranges the fake's services, errors, scan
 * results or link losses, then checks states, error codes and messages, and calls.
 */
#include "transport/AndroidTransport.h"

#include "FakeBlePlugin.h"
#include "SensorTransportError.h"
#include "TaskProbe.h"
#include "time/VirtualTime.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace corvanta {
namespace {

using testing::FakeBlePlugin;
using testing::TaskProbe;

// Both ids get the sensor service in the fixture, so either one can connect.
const QString kA = QStringLiteral("device-a");
const QString kB = QStringLiteral("device-b");

class AndroidTransportTest : public ::testing::Test {
protected:
    AndroidTransportTest()
    {
        // Callbacks are registered before any test step, so no state change is missed.
        plugin.services[kA] = {FakeBlePlugin::sensorService()};
        plugin.services[kB] = {FakeBlePlugin::sensorService()};
        transport.onStateChanged([this](const QString& state) { states << state; });
        transport.onData([this](const SensorDataEvent& event) { events.push_back(event); });
    }

    template <typename T> void finish(const TaskProbe<T>& probe)
    {
        // Advances at most 100 steps of 100 ms, which is 10 virtual seconds. A task still pending
        // after that fails the assertion. The failure returns from this helper only, not from the
        // calling test.
        for (int i = 0; i < 100 && !probe.done(); ++i)
            time.advance(100ms);
        ASSERT_TRUE(probe.done());
    }

    void connect(const QString& id)
    {
        TaskProbe<void> probe(transport.connect(id));
        finish(probe);
        ASSERT_TRUE(probe.succeeded()) << probe.errorText().toStdString();
    }

    static SensorTransportErrorCode codeOf(const std::exception_ptr& error)
    {
        // classifyBleError maps the exception to a code for checks that do not depend on message
        // text.
        return classifyBleError(error).code();
    }

    // time and plugin are declared before transport, so they are built first and can be passed to
    // its constructor.
    VirtualTime time;
    FakeBlePlugin plugin;
    // The same VirtualTime fills both of the transport's time parameters, so one advance drives
    // both.
    AndroidTransport transport {plugin, time, time};
    QStringList states;
    std::vector<SensorDataEvent> events;
};

TEST_F(AndroidTransportTest, InitialisesOnceForConcurrentCallersAndRetriesAFailedInitialisation)
{
    // The failed initialisation must emit no state, must map to PermissionDenied, and must give
    // the localized message.
    plugin.initializeError = QStringLiteral("Permission denied: BLUETOOTH_SCAN");
    TaskProbe<std::vector<DiscoveredDevice>> failed(transport.scan());
    finish(failed);
    EXPECT_EQ(codeOf(failed.error()), SensorTransportErrorCode::PermissionDenied);
    EXPECT_EQ(failed.errorText(), QStringLiteral("未获得蓝牙权限，请允许 Corvanta 使用附近设备后重试。"));
    EXPECT_TRUE(states.isEmpty());

    plugin.initializeError.reset();
    TaskProbe<std::vector<DiscoveredDevice>> first(transport.scan());
    TaskProbe<std::vector<DiscoveredDevice>> second(transport.scan());
    finish(first);
    finish(second);
    EXPECT_TRUE(first.succeeded());
    EXPECT_TRUE(second.succeeded());
    // Two initialise calls: the failed one, then one shared by both concurrent scans. The enabled
    // listener starts once.
    EXPECT_EQ(plugin.calls.count(QStringLiteral("initialize:neverForLocation")), 2);
    EXPECT_EQ(plugin.calls.count(QStringLiteral("startEnabledNotifications")), 1);
}

TEST_F(AndroidTransportTest, BluetoothOffRejectsScanAndConnectBeforeTouchingAnyDevice)
{
    plugin.enabled = false;
    TaskProbe<std::vector<DiscoveredDevice>> scan(transport.scan());
    TaskProbe<void> connect(transport.connect(kA));
    finish(scan);
    finish(connect);
    for (const auto& error : {scan.error(), connect.error()}) {
        EXPECT_EQ(codeOf(error), SensorTransportErrorCode::BluetoothDisabled);
        EXPECT_EQ(errorMessage(error), QStringLiteral("手机蓝牙未开启，请开启蓝牙后重试。"));
        EXPECT_TRUE(isUserActionable(error));
    }
    // Scan and connect share one initialisation. Neither one reaches a scan or a connect once
    // Bluetooth is off.
    EXPECT_EQ(plugin.calls.count(QStringLiteral("initialize:neverForLocation")), 1);
    EXPECT_FALSE(plugin.calls.join(',').contains(QStringLiteral("requestLEScan")));
    EXPECT_FALSE(plugin.calls.join(',').contains(QStringLiteral("connect:")));
    EXPECT_TRUE(states.isEmpty());
}

TEST_F(AndroidTransportTest, ScanNamesDevicesKeepsFirstSeenOrderAndDropsUnknownOnes)
{
    // Id 1 is reported twice. Only its later report gives the name QM-RT57-A1B2, yet it keeps its
    // first-seen place. Id 3 takes its name from the second field because the first is empty. Id 2
    // has no name and id 4's name does not qualify, so both are dropped.
    plugin.scanResults = {
        {QStringLiteral("1"), QStringLiteral("qm-rt57 lab"), QStringLiteral("ignored")},
        {QStringLiteral("2"), std::nullopt, std::nullopt},
        {QStringLiteral("3"), QStringLiteral(""), QStringLiteral("QM-RT57-C3D4")},
        {QStringLiteral("4"), QStringLiteral("TH-Sense 21"), std::nullopt},
        {QStringLiteral("1"), QStringLiteral("QM-RT57-A1B2"), std::nullopt},
    };
    TaskProbe<std::vector<DiscoveredDevice>> scan(transport.scan());
    // The scan lasts exactly 3000 virtual ms: pending at 2999 ms, done at 3000 ms.
    time.advance(2999ms);
    EXPECT_FALSE(scan.done());
    time.advance(1ms);
    ASSERT_TRUE(scan.succeeded());
    EXPECT_EQ(scan.value(),
        (std::vector<DiscoveredDevice> {{QStringLiteral("1"), QStringLiteral("QM-RT57-A1B2"), std::nullopt},
            {QStringLiteral("3"), QStringLiteral("QM-RT57-C3D4"), std::nullopt}}));
    EXPECT_EQ(states, (QStringList {QStringLiteral("scanning"), QStringLiteral("idle")}));
    EXPECT_TRUE(plugin.calls.contains(QStringLiteral("requestLEScan")));
    EXPECT_TRUE(plugin.calls.contains(QStringLiteral("stopLEScan")));
}

TEST_F(AndroidTransportTest, ScanFailureReportsErrorInsteadOfIdleAndStillStopsTheScan)
{
    // The plugin's own message reaches the caller. The state ends at "error", not "idle", and the
    // scan is still stopped.
    plugin.scanError = QStringLiteral("Scan failed with status 2");
    TaskProbe<std::vector<DiscoveredDevice>> scan(transport.scan());
    finish(scan);
    EXPECT_EQ(codeOf(scan.error()), SensorTransportErrorCode::OperationFailed);
    EXPECT_EQ(scan.errorText(), QStringLiteral("Scan failed with status 2"));
    EXPECT_EQ(states, (QStringList {QStringLiteral("scanning"), QStringLiteral("error")}));
    EXPECT_TRUE(plugin.calls.contains(QStringLiteral("stopLEScan")));
}

TEST_F(AndroidTransportTest, ScanWhileConnectedReportsNothingAndKeepsTheDevice)
{
    // While a device is connected, a scan succeeds with no state change and no disconnect.
    connect(kA);
    states.clear();
    TaskProbe<std::vector<DiscoveredDevice>> scan(transport.scan());
    finish(scan);
    EXPECT_TRUE(scan.succeeded());
    EXPECT_TRUE(states.isEmpty());
    EXPECT_EQ(transport.connectedDeviceId(), kA);
    EXPECT_FALSE(plugin.calls.contains(QStringLiteral("disconnect:") + kA));
}

TEST_F(AndroidTransportTest, ConnectReportsEachStepAndPublishesNotificationsWithTheClock)
{
    connect(kA);
    EXPECT_EQ(states,
        (QStringList {QStringLiteral("connecting"), QStringLiteral("discovering"),
            QStringLiteral("subscribing"), QStringLiteral("connected")}));
    ASSERT_TRUE(plugin.notificationCallback);
    // The event timestamp must be the clock reading when the notification arrives, here after this
    // 250 ms advance.
    time.advance(250ms);
    plugin.notificationCallback(QByteArray::fromHex("5561"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front().data, (std::vector<std::uint8_t> {0x55, 0x61}));
    EXPECT_EQ(events.front().timestamp, static_cast<double>(time.nowMs()));
}

TEST_F(AndroidTransportTest, ConnectingBWhileOnADisconnectsAFirstAndIgnoresItsLateCallback)
{
    connect(kA);
    states.clear();
    plugin.calls.clear();
    connect(kB);
    EXPECT_EQ(states,
        (QStringList {QStringLiteral("disconnected"), QStringLiteral("connecting"),
            QStringLiteral("discovering"), QStringLiteral("subscribing"), QStringLiteral("connected")}));
    // The old device is disconnected before the new one is asked to connect.
    EXPECT_LT(plugin.calls.indexOf(QStringLiteral("disconnect:") + kA),
        plugin.calls.indexOf(QStringLiteral("connect:") + kB));

    // A loss reported late for the old device must not take the new one down.
    states.clear();
    // The old device's link is lost after the switch. This must not change the state or the
    // connected id.
    plugin.loseLink(kA);
    EXPECT_TRUE(states.isEmpty());
    EXPECT_EQ(transport.connectedDeviceId(), kB);
}

TEST_F(AndroidTransportTest, CharacteristicSelection)
{
    struct Case {
        const char* label;
        std::vector<BlePluginService> services;
        std::optional<QString> error;
        bool writeWithoutResponse;
    };
    BlePluginService otherService = FakeBlePlugin::sensorService();
    otherService.uuid = QStringLiteral("0000180a-0000-1000-8000-00805f9b34fb");
    // An FFE4 characteristic with indicate only still counts as notify. Write-without-response is
    // used when available, plain write otherwise. A missing FFE4, FFE9 or FFE5 service is a
    // connect failure that ends in "error" with a disconnect call.
    const std::vector<Case> cases {
        {"indicate-only notify is accepted", {FakeBlePlugin::sensorService({.indicate = true})}, std::nullopt,
            true},
        {"write with response only", {FakeBlePlugin::sensorService({.notify = true}, {.write = true})},
            std::nullopt, false},
        {"FFE9 without write properties", {FakeBlePlugin::sensorService({.notify = true}, {.read = true})},
            QStringLiteral("未找到 FFE9 Write Characteristic。"), false},
        {"FFE4 without notify or indicate", {FakeBlePlugin::sensorService({.read = true})},
            QStringLiteral("未找到 FFE4 Notify Characteristic。"), false},
        {"no sensor service", {otherService},
            QStringLiteral("目标设备不存在 FFE5 Service，可能不是兼容的 QM-RT57。"), false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // Services, calls and states are reset per case. A successful case ends with a disconnect,
        // so the next case starts unconnected.
        plugin.services[kA] = testCase.services;
        plugin.calls.clear();
        states.clear();
        TaskProbe<void> probe(transport.connect(kA));
        finish(probe);
        if (testCase.error) {
            EXPECT_EQ(probe.errorText(), *testCase.error);
            EXPECT_EQ(codeOf(probe.error()), SensorTransportErrorCode::OperationFailed);
            EXPECT_EQ(states.last(), QStringLiteral("error"));
            EXPECT_TRUE(plugin.calls.contains(QStringLiteral("disconnect:") + kA));
            EXPECT_EQ(transport.connectedDeviceId(), std::nullopt);
            continue;
        }
        ASSERT_TRUE(probe.succeeded()) << probe.errorText().toStdString();
        TaskProbe<void> write(transport.write({0xFF, 0xAA}));
        finish(write);
        const QString expected = testCase.writeWithoutResponse
            ? QStringLiteral("writeWithoutResponse:device-a:ffaa")
            : QStringLiteral("write:device-a:ffaa");
        EXPECT_TRUE(plugin.calls.contains(expected)) << plugin.calls.join(',').toStdString();
        TaskProbe<void> disconnect(transport.disconnect());
        finish(disconnect);
    }
}

TEST_F(AndroidTransportTest, PluginConnectFailureEndsInErrorWithoutADisconnectRequest)
{
    // The link was never opened, so the failure ends in "error" with no disconnect request. The
    // error is not one the user can act on.
    plugin.connectErrors[kA] = QStringLiteral("Connection failed: GATT status 133");
    TaskProbe<void> probe(transport.connect(kA));
    finish(probe);
    EXPECT_EQ(probe.errorText(), QStringLiteral("Connection failed: GATT status 133"));
    EXPECT_FALSE(isUserActionable(probe.error()));
    EXPECT_EQ(states, (QStringList {QStringLiteral("connecting"), QStringLiteral("error")}));
    EXPECT_FALSE(plugin.calls.contains(QStringLiteral("disconnect:") + kA));
}

TEST_F(AndroidTransportTest, WriteWithoutDeviceFails)
{
    TaskProbe<void> write(transport.write({0x01}));
    finish(write);
    // A write with no connected device fails with OperationFailed and the "not connected" message.
    EXPECT_EQ(write.errorText(), QStringLiteral("QM-RT57 尚未连接。"));
    EXPECT_EQ(codeOf(write.error()), SensorTransportErrorCode::OperationFailed);
}

TEST_F(AndroidTransportTest, EqualStatesInARowAreReportedOnce)
{
    // Both disconnects succeed with nothing connected. The second would repeat "disconnected", so
    // it is not reported again.
    for (int i = 0; i < 2; ++i) {
        TaskProbe<void> disconnect(transport.disconnect());
        finish(disconnect);
        EXPECT_TRUE(disconnect.succeeded());
    }
    EXPECT_EQ(states, (QStringList {QStringLiteral("disconnected")}));
}

TEST_F(AndroidTransportTest, NativeLossAndRequestedDisconnectEachReportDisconnectedOnce)
{
    connect(kA);
    states.clear();
    // Bluetooth switched off: the enabled listener turns it into a loss of the connected device.
    plugin.enabledCallback(false);
    EXPECT_EQ(states, (QStringList {QStringLiteral("disconnected")}));
    EXPECT_EQ(transport.connectedDeviceId(), std::nullopt);
    // The loss was reported by the system, so no disconnect call is sent for it.
    EXPECT_FALSE(plugin.calls.contains(QStringLiteral("disconnect:") + kA));

    connect(kA);
    states.clear();
    plugin.calls.clear();
    TaskProbe<void> disconnect(transport.disconnect());
    finish(disconnect);
    EXPECT_EQ(states, (QStringList {QStringLiteral("disconnected")}));
    // A requested disconnect stops notifications first, then disconnects, and makes no other
    // calls.
    EXPECT_EQ(plugin.calls,
        (QStringList {QStringLiteral("stopNotifications:device-a"), QStringLiteral("disconnect:device-a")}));

    // A link lost while nothing is connected changes nothing.
    connect(kA);
    states.clear();
    plugin.loseLink(kA);
    // The first loss clears the connection. The second finds nothing connected and reports
    // nothing.
    plugin.loseLink(kA);
    EXPECT_EQ(states, (QStringList {QStringLiteral("disconnected")}));
}

TEST_F(AndroidTransportTest, DisposeReleasesTheConnectionTheEnabledListenerAndAllListeners)
{
    connect(kA);
    plugin.calls.clear();
    transport.dispose();
    // The advance lets the teardown run. A notification arriving after dispose must produce no
    // event.
    time.advance(10ms);
    EXPECT_TRUE(plugin.calls.contains(QStringLiteral("disconnect:") + kA));
    EXPECT_TRUE(plugin.calls.contains(QStringLiteral("stopEnabledNotifications")));
    states.clear();
    plugin.notificationCallback(QByteArray::fromHex("55"));
    EXPECT_TRUE(events.empty());
}

} // namespace
} // namespace corvanta
