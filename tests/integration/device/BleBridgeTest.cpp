/*
 * Drives BleBridge against the virtual central and sensors of BridgeHarness under a manually
 * advanced clock. It checks scan filtering, the order of connect progress states, failure
 * messages, writes, and which notifications are forwarded. Each test adds VirtualSensors, wraps a
 * bridge call in a TaskProbe, and either advances `time` or runs until the task ends. It then
 * inspects the harness's recorded `states` and `data` events and the sensors' link state. Most
 * tests clear `states` or `data` after setup, so only the events of the step under test are
 * compared. Several tests cover overlapping and replacing connects, where only the connect that
 * finishes last keeps forwarding notifications.
 */
#include "BleError.h"
#include "BridgeHarness.h"
#include "protocol/ProtocolConstants.h"
#include "protocol/SensorCommands.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace corvanta {
namespace {

using testing::TaskProbe;

// The two identifiers differ only in the last byte and are used where two sensors must be told
// apart.
const QString kSensorA = QStringLiteral("C4:7F:51:A1:B2:01");
const QString kSensorB = QStringLiteral("C4:7F:51:A1:B2:02");

// Copies a command's bytes into the vector type that bleWrite takes and receivedWrites reports.
std::vector<std::uint8_t> toVector(const SensorCommand& command)
{
    return {command.begin(), command.end()};
}

class BleBridgeTest : public testing::BridgeHarness { };

TEST_F(BleBridgeTest, ScanKeepsNamesAsAdvertisedAndDropsDevicesWithoutTheModelLetters)
{
    // Lower case passes, because the filter upper-cases ASCII letters before matching.
    addSensor(QStringLiteral("AA:00:00:00:00:01"), QStringLiteral("qm-rt57 lab"));
    addSensor(QStringLiteral("AA:00:00:00:00:02"), std::nullopt);
    addSensor(QStringLiteral("AA:00:00:00:00:03"), QStringLiteral("TH-Sense 21"));
    addSensor(QStringLiteral("AA:00:00:00:00:04"), QStringLiteral("QM-RT57-A1B2"));
    // Only ASCII letters are upper-cased: a full-width "ｑｍ" does not match.
    addSensor(QStringLiteral("AA:00:00:00:00:05"), QStringLiteral("ｑｍ sensor"));
    // A device without properties is dropped as well.
    central.addDevice({.id = QStringLiteral("AA:00:00:00:00:06"), .hasProperties = false});

    TaskProbe<std::vector<BleDeviceInfo>> scan(bridge.bleScan());
    // The scan lasts exactly 3 s: it is unfinished at 2999 ms and done after one more millisecond.
    time.advance(2999ms);
    EXPECT_FALSE(scan.done());
    time.advance(1ms);
    ASSERT_TRUE(scan.succeeded()) << scan.errorText().toStdString();

    // Only two of the six devices remain, with their names unchanged and the identifier repeated
    // as the address.
    const std::vector<BleDeviceInfo> expected {
        {QStringLiteral("AA:00:00:00:00:01"), QStringLiteral("qm-rt57 lab"),
            QStringLiteral("AA:00:00:00:00:01")},
        {QStringLiteral("AA:00:00:00:00:04"), QStringLiteral("QM-RT57-A1B2"),
            QStringLiteral("AA:00:00:00:00:04")}};
    EXPECT_EQ(scan.value(), expected);
    EXPECT_EQ(states,
        (std::vector<BleStatePayload> {
            {QStringLiteral("scanning"), std::nullopt}, {QStringLiteral("idle"), std::nullopt}}));
    EXPECT_EQ(toJson(expected.front()).dump(),
        R"({"id":"AA:00:00:00:00:01","name":"qm-rt57 lab","address":"AA:00:00:00:00:01"})");
    // An absent message serialises as JSON null, not as a missing key.
    EXPECT_EQ(toJson(states.front()).dump(), R"({"state":"scanning","message":null})");
}

TEST_F(BleBridgeTest, ScanWithoutAdapterFailsAfterScanningWithoutIdle)
{
    central.setAdapterPresent(false);
    TaskProbe<std::vector<BleDeviceInfo>> scan(bridge.bleScan());
    runUntilDone(scan);
    EXPECT_EQ(scan.errorText(), QStringLiteral("未找到可用的 Bluetooth 适配器"));
    EXPECT_THROW(scan.rethrow(), BleError);
    // A failed scan reports "scanning" and never returns to "idle".
    EXPECT_EQ(stateWords(), (std::vector<QString> {QStringLiteral("scanning")}));

    central.setAdapterPresent(true);
    // When the adapter list call fails, its D-Bus error name becomes the connect error text
    // unchanged.
    central.setAdapterListError(QStringLiteral("org.bluez.Error.NotReady"));
    TaskProbe<void> connect(bridge.bleConnect(kSensorA));
    runUntilDone(connect);
    EXPECT_EQ(connect.errorText(), QStringLiteral("org.bluez.Error.NotReady"));
}

TEST_F(BleBridgeTest, ConnectReportsProgressAndConnectedBeforeItCompletes)
{
    addSensor(kSensorA);
    TaskProbe<std::vector<BleDeviceInfo>> scan(bridge.bleScan());
    runUntilDone(scan);
    // Cleared after the scan, so only the connect's own states are compared.
    states.clear();

    std::optional<TaskProbe<void>> connect;
    bool doneWhenConnectedArrived = true;
    // The listener is connected before the task exists, so it sees the first event; `connect` is
    // an optional that is filled in just after.
    QObject::connect(&bridge, &BleBridge::stateEvent, [&](const BleStatePayload& payload) {
        if (payload.state == QLatin1String("connected"))
            doneWhenConnectedArrived = connect->done();
    });
    connect.emplace(bridge.bleConnect(kSensorA));
    runUntilDone(*connect);
    ASSERT_TRUE(connect->succeeded()) << connect->errorText().toStdString();
    // "connected" is emitted while the connect task is still pending, so listeners see it before
    // the task completes.
    EXPECT_FALSE(doneWhenConnectedArrived);
    EXPECT_EQ(stateWords(),
        (std::vector<QString> {QStringLiteral("connecting"), QStringLiteral("discovering"),
            QStringLiteral("subscribing"), QStringLiteral("connected")}));
    EXPECT_EQ(states.back().message, std::nullopt);

    // The sensor powers on at 10 Hz: one 20-byte frame every 100 ms, stamped with the wall clock.
    data.clear();
    time.advance(1000ms);
    // 1000 ms at 10 Hz gives exactly 10 notifications of one frame each.
    ASSERT_EQ(data.size(), 10u);
    for (const auto& payload : data) {
        EXPECT_EQ(payload.data.size(), 20u);
        // The first two bytes of each frame are fixed.
        EXPECT_EQ(payload.data[0], 0x55);
        EXPECT_EQ(payload.data[1], 0x61);
    }
    // The last frame lands on the final tick of the advance, so its stamp equals the current
    // clock.
    EXPECT_EQ(data.back().timestampMs, static_cast<std::uint64_t>(time.nowMs()));
}

TEST_F(BleBridgeTest, ConnectToAnUnlistedIdentifierScansTwoMoreSecondsBeforeGivingUp)
{
    // Connecting without a prior scan: the adapter has listed nothing yet, so the extra scan runs.
    addSensor(kSensorA);
    TaskProbe<void> found(bridge.bleConnect(kSensorA));
    // The extra 2 s scan is still running at 1999 ms.
    time.advance(1999ms);
    EXPECT_FALSE(found.done());
    runUntilDone(found);
    EXPECT_TRUE(found.succeeded()) << found.errorText().toStdString();

    states.clear();
    const auto start = time.elapsed();
    TaskProbe<void> missing(bridge.bleConnect(QStringLiteral("00:00:00:00:00:99")));
    runUntilDone(missing);
    EXPECT_EQ(missing.errorText(), QStringLiteral("扫描结果中未找到目标 QM-RT57，请重新扫描"));
    // An unknown identifier fails after exactly the 2000 ms extra scan and reports no progress
    // beyond "connecting".
    EXPECT_EQ(time.elapsed() - start, 2000ms);
    EXPECT_EQ(stateWords(), (std::vector<QString> {QStringLiteral("connecting")}));
}

TEST_F(BleBridgeTest, FailedConnectsStopAtTheirLastProgressWord)
{
    struct Case {
        const char* label;
        VirtualSensorFaults faults;
        QString message;
        std::vector<QString> states;
        // Whether the sensor still holds the link after the failed connect.
        bool stillLinked;
    };
    const std::vector<Case> cases {
        {"no sensor service", {.missingSensorService = true},
            QStringLiteral("目标设备不存在 FFE5 Service，可能不是兼容的 QM-RT57"),
            {QStringLiteral("connecting"), QStringLiteral("discovering")}, false},
        // Only the missing service disconnects; the other failures leave the link as it is.
        {"indicate-only notify", {.indicateOnlyNotify = true},
            QStringLiteral("未找到 FFE4 Notify Characteristic"),
            {QStringLiteral("connecting"), QStringLiteral("discovering")}, true},
        {"unreachable", {.unreachable = true},
            QStringLiteral("Device unreachable: connection attempt timed out"),
            {QStringLiteral("connecting")}, false},
    };
    int index = 0;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.label);
        // A fresh identifier per case (…:01:1, …:01:2, …:01:3) keeps the sensors of earlier cases
        // from being chosen.
        const QString id = QStringLiteral("AA:00:00:00:01:%1").arg(++index);
        VirtualSensor& sensor = addSensor(id);
        sensor.setFaults(testCase.faults);
        states.clear();
        TaskProbe<void> connect(bridge.bleConnect(id));
        runUntilDone(connect);
        EXPECT_EQ(connect.errorText(), testCase.message);
        EXPECT_EQ(stateWords(), testCase.states);
        EXPECT_EQ(sensor.isLinked(), testCase.stillLinked);
    }
    // Failed attempts leave the bridge without a peripheral.
    TaskProbe<void> write(bridge.bleWrite({0x01}));
    runUntilDone(write);
    EXPECT_EQ(write.errorText(), QStringLiteral("QM-RT57 尚未连接"));
}

TEST_F(BleBridgeTest, ASlowSensorDelaysTheConnectWithoutFailingIt)
{
    VirtualSensor& sensor = addSensor(kSensorA);
    // 5000 ms of extra delay passes with only "connecting" reported; no timeout of the bridge ends
    // the connect.
    sensor.setFaults({.extraConnectDelay = std::chrono::milliseconds(5000)});
    TaskProbe<std::vector<BleDeviceInfo>> scan(bridge.bleScan());
    runUntilDone(scan);
    states.clear();
    TaskProbe<void> connect(bridge.bleConnect(kSensorA));
    time.advance(5000ms);
    EXPECT_FALSE(connect.done());
    EXPECT_EQ(stateWords(), (std::vector<QString> {QStringLiteral("connecting")}));
    runUntilDone(connect);
    EXPECT_TRUE(connect.succeeded());
}

TEST_F(BleBridgeTest, ConnectingAnotherSensorAbortsTheOldPumpWithoutDisconnectingIt)
{
    VirtualSensor& first = addSensor(kSensorA);
    VirtualSensor& second = addSensor(kSensorB);
    // The 5-byte chunks of the second sensor tell its notifications apart from the 20-byte frames
    // of the first.
    second.setChunkSizes({5});
    connectTo(kSensorA);
    connectTo(kSensorB);
    data.clear();
    time.advance(500ms);
    EXPECT_TRUE(first.isLinked());
    EXPECT_TRUE(second.isLinked());
    ASSERT_FALSE(data.empty());
    for (const auto& payload : data)
        EXPECT_EQ(payload.data.size(), 5u) << "a notification of the first sensor was forwarded";

    // The old link dropping later must not be reported: its pump is gone.
    states.clear();
    // The abandoned link dropping produces no state event.
    first.dropLink();
    time.advance(100ms);
    EXPECT_TRUE(states.empty());
}

TEST_F(BleBridgeTest, OverlappingConnectsLeaveTheLaterFinishingOneInCharge)
{
    // The slow sensor finishes after the fast one, and its 4-byte chunks identify whose
    // notifications are forwarded afterwards.
    VirtualSensor& slow = central.addDevice({.id = kSensorA,
        .address = kSensorA,
        .chunkSizes = {4},
        .connectDelay = std::chrono::milliseconds(1500)});
    VirtualSensor& fast = central.addDevice({.id = kSensorB, .address = kSensorB, .chunkSizes = {10}});
    TaskProbe<std::vector<BleDeviceInfo>> scan(bridge.bleScan());
    runUntilDone(scan);

    TaskProbe<void> first(bridge.bleConnect(kSensorA));
    TaskProbe<void> second(bridge.bleConnect(kSensorB));
    runUntilDone(second);
    EXPECT_FALSE(first.done());
    runUntilDone(first);
    ASSERT_TRUE(first.succeeded());
    ASSERT_TRUE(second.succeeded());
    data.clear();
    time.advance(300ms);
    ASSERT_FALSE(data.empty());
    for (const auto& payload : data)
        EXPECT_EQ(payload.data.size(), 4u) << "the earlier finished connect still forwards";
    EXPECT_TRUE(slow.isLinked());
    // Neither link is closed by the overlapping connects.
    EXPECT_TRUE(fast.isLinked());
}

TEST_F(BleBridgeTest, ListenerMayDisconnectFromInsideTheConnectedEvent)
{
    VirtualSensor& sensor = addSensor(kSensorA);
    std::optional<TaskProbe<void>> disconnect;
    QObject::connect(&bridge, &BleBridge::stateEvent, [&](const BleStatePayload& payload) {
        // The `!disconnect` guard makes sure only one disconnect starts, even if "connected" is
        // emitted again.
        if (payload.state == QLatin1String("connected") && !disconnect)
            disconnect.emplace(bridge.bleDisconnect());
    });
    connectTo(kSensorA);
    runUntilDone(*disconnect);
    data.clear();
    time.advance(500ms);
    // After a disconnect made from inside the event, nothing is forwarded and the last state is
    // "disconnected" without a message.
    EXPECT_TRUE(data.empty());
    EXPECT_FALSE(sensor.isLinked());
    EXPECT_EQ(states.back(), (BleStatePayload {QStringLiteral("disconnected"), std::nullopt}));
}

TEST_F(BleBridgeTest, ReconnectingAStillLinkedSensorReusesItsServicesAndKeepsStreaming)
{
    // Two ways to meet a peripheral the platform still holds connected: a connect that failed after
    // the link came up, and connecting the connected sensor again.
    VirtualSensor& sensor = addSensor(kSensorA);
    // As in the failure cases above, this failure leaves the link up, which gives the first of the
    // two reconnect paths.
    sensor.setFaults({.indicateOnlyNotify = true});
    TaskProbe<void> failed(bridge.bleConnect(kSensorA));
    runUntilDone(failed);
    ASSERT_TRUE(failed.failed());
    ASSERT_TRUE(sensor.isLinked());
    // Clearing the faults lets the next connect succeed on the same link.
    sensor.setFaults({});

    for (const char* attempt : {"after a failed connect", "while connected"}) {
        SCOPED_TRACE(attempt);
        states.clear();
        TaskProbe<void> again(bridge.bleConnect(kSensorA));
        runUntilDone(again, 2s);
        ASSERT_TRUE(again.succeeded()) << again.errorText().toStdString();
        EXPECT_EQ(stateWords(),
            (std::vector<QString> {QStringLiteral("connecting"), QStringLiteral("discovering"),
                QStringLiteral("subscribing"), QStringLiteral("connected")}));
        // The link count stays at 1: the existing link is reused instead of being opened again.
        EXPECT_EQ(sensor.linkCount(), 1);
        data.clear();
        time.advance(500ms);
        EXPECT_FALSE(data.empty()) << "no notifications after reusing the link";
        TaskProbe<void> write(bridge.bleWrite(toVector(readRegisterCommand(SensorRegister::battery))));
        runUntilDone(write);
        EXPECT_TRUE(write.succeeded()) << write.errorText().toStdString();
    }
}

TEST_F(BleBridgeTest, DisconnectTwiceSucceedsBothTimes)
{
    VirtualSensor& sensor = addSensor(kSensorA);
    connectTo(kSensorA);
    states.clear();
    for (int i = 0; i < 2; ++i) {
        // The second disconnect, with nothing connected, still succeeds and emits another
        // "disconnected".
        TaskProbe<void> disconnect(bridge.bleDisconnect());
        runUntilDone(disconnect);
        EXPECT_TRUE(disconnect.succeeded());
    }
    EXPECT_EQ(states,
        (std::vector<BleStatePayload> {
            {QStringLiteral("disconnected"), std::nullopt}, {QStringLiteral("disconnected"), std::nullopt}}));
    EXPECT_FALSE(sensor.isLinked());
    TaskProbe<void> write(bridge.bleWrite({0x01}));
    runUntilDone(write);
    EXPECT_EQ(write.errorText(), QStringLiteral("QM-RT57 尚未连接"));
}

TEST_F(BleBridgeTest, LinkLossEndsThePumpWithDisconnectedAndLaterWritesFail)
{
    VirtualSensor& sensor = addSensor(kSensorA);
    connectTo(kSensorA);
    states.clear();
    sensor.dropLink();
    time.advance(10ms);
    // A lost link reports "disconnected" with a message, unlike an explicit disconnect, which has
    // none.
    EXPECT_EQ(states,
        (std::vector<BleStatePayload> {
            {QStringLiteral("disconnected"), QStringLiteral("BLE 通知流已结束")}}));
    TaskProbe<void> write(bridge.bleWrite(toVector(readBatteryCommand())));
    runUntilDone(write);
    // After a link loss, writes fail with a different text than when nothing was ever connected.
    EXPECT_EQ(write.errorText(), QStringLiteral("Not connected"));
}

TEST_F(BleBridgeTest, WritesReachTheSensorAndTheWriteCharacteristicIsCheckedEachTime)
{
    // Written before any sensor exists.
    TaskProbe<void> early(bridge.bleWrite(toVector(readBatteryCommand())));
    runUntilDone(early);
    EXPECT_EQ(early.errorText(), QStringLiteral("QM-RT57 尚未连接"));

    VirtualSensor& sensor = addSensor(kSensorA);
    connectTo(kSensorA);
    TaskProbe<void> write(bridge.bleWrite(toVector(readBatteryCommand())));
    runUntilDone(write);
    EXPECT_TRUE(write.succeeded());
    ASSERT_EQ(sensor.receivedWrites().size(), 1u);
    // The sensor receives the command bytes exactly as they were sent.
    EXPECT_EQ(sensor.receivedWrites().front(), toVector(readBatteryCommand()));

    // Without any write property the bridge falls back to a write with response and reports the
    // facility's refusal as it is.
    sensor.setFaults({.writeWithoutProperties = true});
    TaskProbe<void> refused(bridge.bleWrite(toVector(readBatteryCommand())));
    runUntilDone(refused);
    EXPECT_EQ(refused.errorText(), QStringLiteral("Write not permitted"));
}

TEST_F(BleBridgeTest, DataEventsArriveSplitExactlyAsDelivered)
{
    VirtualSensor& sensor = addSensor(kSensorA);
    // Chunks alternate 7 and 13 bytes, and 7 + 13 = 20 is one frame, so 300 ms at 10 Hz gives 3
    // frames in 6 chunks.
    sensor.setChunkSizes({7, 13});
    connectTo(kSensorA);
    data.clear();
    time.advance(300ms);
    ASSERT_EQ(data.size(), 6u);
    std::vector<std::uint8_t> joined;
    for (std::size_t i = 0; i < data.size(); ++i) {
        EXPECT_EQ(data[i].data.size(), i % 2 == 0 ? 7u : 13u);
        joined.insert(joined.end(), data[i].data.begin(), data[i].data.end());
    }
    // Joined, the chunks rebuild whole frames, with the fixed header at offsets 0, 20 and 40.
    for (std::size_t frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(joined[frame * 20], 0x55);
        EXPECT_EQ(joined[frame * 20 + 1], 0x61);
    }
}

} // namespace
} // namespace corvanta
