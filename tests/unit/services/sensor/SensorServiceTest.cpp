/*
 * Tests SensorService driving a ScriptedTransport on virtual time: the connect-and-configure
 * sequence (read the rate and, unless it is 50 Hz, unlock, set, save and read again with pauses),
 * its failures, cancellation and supersession, and what each published SensorSnapshot holds. Once
 * setup succeeds the service reads the battery and then polls it every 30 s while connected.
 * Incoming frames become snapshots carrying a rate over the last second, the raw bytes in hex,
 * battery readings, and a game input shaped by calibration and the motion configuration. The
 * fixture keeps a raw pointer to the transport it hands to the service and records every snapshot
 * published.
 */
#include "sensor/SensorService.h"

#include "BleError.h"
#include "SensorTransportError.h"
#include "TaskProbe.h"
#include "sensor/CommandBytes.h"
#include "sensor/ScriptedTransport.h"
#include "sensor/SensorServiceError.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using testing::Bytes;
using testing::bytesOf;
using testing::kReadBattery;
using testing::kReadRate;
using testing::ScriptedTransport;
using testing::TaskProbe;

// Builds an encoded realtime frame whose only set fields are the two angles.
FrameBytes tiltFrame(double angleX, double angleY)
{
    ImuFrame frame;
    frame.angleX = angleX;
    frame.angleY = angleY;
    return encodeRealtimeFrame(frame);
}

class SensorServiceTest : public ::testing::Test {
protected:
    SensorServiceTest()
    {
        // The raw pointer stays valid while m_service owns the transport; tests use it to script
        // and inspect the transport.
        auto transport = std::make_unique<ScriptedTransport>(m_time);
        m_transport = transport.get();
        m_service = std::make_unique<SensorService>(std::move(transport), m_time);
        // Subscribing publishes the current snapshot at once, so m_snapshots starts in the idle
        // state.
        m_unsubscribe = m_service->onSnapshot([this](const SensorSnapshot& s) { m_snapshots.push_back(s); });
    }

    // Collapses runs of equal states so the list shows only transitions.
    std::vector<QString> publishedStates() const
    {
        std::vector<QString> states;
        for (const SensorSnapshot& snapshot : m_snapshots) {
            if (states.empty() || states.back() != snapshot.state)
                states.push_back(snapshot.state);
        }
        return states;
    }

    void connectAt50Hz()
    {
        // 50 ms covers the 5 ms reply to the rate read and the battery read that follows; the
        // default rate is already 50 Hz.
        TaskProbe<void> connect(m_service->connect("dev-1"));
        m_time.advance(50ms);
        ASSERT_TRUE(connect.succeeded()) << connect.errorText().toStdString();
    }

    VirtualTime m_time;
    ScriptedTransport* m_transport = nullptr;
    std::unique_ptr<SensorService> m_service;
    std::vector<SensorSnapshot> m_snapshots;
    SensorService::Unsubscribe m_unsubscribe;
};

TEST_F(SensorServiceTest, SensorAlreadyAt50HzGetsOneReadThenTheBatteryRead)
{
    TaskProbe<void> connect(m_service->connect("dev-1"));
    // Connecting writes the rate read at once and waits in "configuring" for its reply.
    EXPECT_EQ(m_transport->writtenBytes(), std::vector<Bytes> {kReadRate});
    EXPECT_EQ(m_service->state(), "configuring");
    EXPECT_FALSE(connect.done());

    m_time.advance(ScriptedTransport::kReplyLatency);
    ASSERT_TRUE(connect.succeeded()) << connect.errorText().toStdString();
    EXPECT_EQ(m_service->state(), "connected");
    // The 50 Hz reply ends setup with no configuration writes; the battery read follows.
    EXPECT_EQ(m_transport->writtenBytes(), (std::vector<Bytes> {kReadRate, kReadBattery}));
    EXPECT_EQ(publishedStates(), (std::vector<QString> {"idle", "connecting", "configuring", "connected"}));
    EXPECT_EQ(m_transport->connectCalls, std::vector<QString> {"dev-1"});
}

TEST_F(SensorServiceTest, SensorAtAnotherRateIsUnlockedSetSavedAndReadAgainWithThePauses)
{
    // Any code other than 50 Hz forces the reconfiguration sequence.
    m_transport->rateValue = 3;
    TaskProbe<void> connect(m_service->connect("dev-1"));
    m_time.advance(2000ms);
    ASSERT_TRUE(connect.succeeded()) << connect.errorText().toStdString();

    const auto& writes = m_transport->writes;
    ASSERT_EQ(writes.size(), 6u);
    EXPECT_EQ(writes[0].bytes, kReadRate);
    EXPECT_EQ(writes[1].bytes, bytesOf(unlockCommand()));
    EXPECT_EQ(writes[2].bytes, bytesOf(setOutputRate50HzCommand()));
    EXPECT_EQ(writes[3].bytes, bytesOf(saveConfigurationCommand()));
    EXPECT_EQ(writes[4].bytes, kReadRate);
    EXPECT_EQ(writes[5].bytes, kReadBattery);
    // Worked timing: read at 0, reply and unlock at 5 ms, set at 205, save at 405, read again at
    // 705; its reply at 710 completes setup and the battery read follows.
    EXPECT_EQ(writes[1].at, writes[0].at + ScriptedTransport::kReplyLatency);
    EXPECT_EQ(writes[2].at - writes[1].at, 200ms);
    EXPECT_EQ(writes[3].at - writes[2].at, 200ms);
    EXPECT_EQ(writes[4].at - writes[3].at, 300ms);
    EXPECT_EQ(m_service->state(), "connected");
}

TEST_F(SensorServiceTest, SetupFailuresAfterTheLinkCameUpDisconnectWithTheSetupMessage)
{
    struct Case {
        const char* name;
        std::optional<std::uint16_t> rate;
        bool acceptsRateChange;
        std::chrono::milliseconds failsAfter;
    };
    // Worked: with no rate answer the read fails at its 1000 ms timeout; with the change refused,
    // the re-read at 705 ms is answered at 710 with the old rate and setup fails then.
    const Case cases[] = {
        {"unanswered read times out", std::nullopt, true, 1000ms},
        {"rate never confirmed", 3, false, 705ms + ScriptedTransport::kReplyLatency},
    };
    for (const Case& c : cases) {
        VirtualTime time;
        auto owned = std::make_unique<ScriptedTransport>(time);
        ScriptedTransport& transport = *owned;
        transport.rateValue = c.rate;
        transport.acceptsRateChange = c.acceptsRateChange;
        SensorService service(std::move(owned), time);
        std::vector<QString> states;
        const auto unsubscribe
            = service.onSnapshot([&](const SensorSnapshot& s) { states.push_back(s.state); });

        TaskProbe<void> connect(service.connect("dev-1"));
        // One millisecond before the failure the connect is still pending, which pins the failure
        // time exactly.
        time.advance(c.failsAfter - 1ms);
        EXPECT_FALSE(connect.done()) << c.name;
        time.advance(1ms);
        ASSERT_TRUE(connect.failed()) << c.name;
        // Both cases surface the same general setup-failure message rather than the underlying
        // cause.
        EXPECT_EQ(connect.errorText(), "设备初始化失败，请重试或重新连接。") << c.name;
        // "error" is published, then the transport's own "disconnected" report of the forced disconnect.
        EXPECT_TRUE(std::any_of(states.begin(), states.end(), [](const QString& s) { return s == "error"; }))
            << c.name;
        EXPECT_EQ(service.state(), "disconnected") << c.name;
        EXPECT_EQ(transport.disconnectCalls, 1) << c.name;
        EXPECT_FALSE(service.getSnapshot().gameInput.connected) << c.name;
    }
}

TEST(SensorServiceMessages, RegisterTimeoutNamesTheRegisterInTwoLowerCaseHexDigits)
{
    // Two lowercase hex digits: 3 is 0x03, 100 is 0x64, and 0xab stays lowercase.
    EXPECT_EQ(SensorService::registerTimeoutMessage(3), "读取寄存器 0x03 超时。");
    EXPECT_EQ(SensorService::registerTimeoutMessage(100), "读取寄存器 0x64 超时。");
    EXPECT_EQ(SensorService::registerTimeoutMessage(0xab), "读取寄存器 0xab 超时。");
}

TEST_F(SensorServiceTest, TransportConnectFailurePassesTheTransportErrorThroughUnchanged)
{
    m_transport->connectError = std::make_exception_ptr(SensorTransportError(
        SensorTransportErrorCode::BluetoothDisabled, "手机蓝牙未开启，请开启蓝牙后重试。"));
    TaskProbe<void> connect(m_service->connect("dev-1"));
    m_time.advance(10ms);
    ASSERT_TRUE(connect.failed());
    // The very exception set in the script is rethrown; the state becomes "error", and with no
    // link there is no disconnect and no write.
    EXPECT_EQ(connect.error(), m_transport->connectError);
    EXPECT_EQ(m_service->state(), "error");
    EXPECT_EQ(m_transport->disconnectCalls, 0);
    EXPECT_TRUE(m_transport->writes.empty());
}

TEST_F(SensorServiceTest, ConnectThatNeverReportsConnectedFailsAsInterruptedSetup)
{
    // The transport's connect returns without ever reporting "connected"; the service treats setup
    // as failed and disconnects.
    m_transport->reportsConnected = false;
    TaskProbe<void> connect(m_service->connect("dev-1"));
    m_time.advance(10ms);
    ASSERT_TRUE(connect.failed());
    EXPECT_EQ(connect.errorText(), SensorService::kSetupFailedMessage);
    EXPECT_EQ(publishedStates(), (std::vector<QString> {"idle", "connecting", "error", "disconnected"}));
    EXPECT_EQ(m_transport->disconnectCalls, 1);
}

TEST_F(SensorServiceTest, DisconnectDuringSetupCancelsItAndLeavesTheTransportState)
{
    struct Case {
        const char* name;
        std::optional<std::uint16_t> rate;
        std::chrono::milliseconds disconnectAfter;
        const char* message;
    };
    // At 100 ms the first case's rate read is still unanswered, well before its 1000 ms timeout;
    // in the second, unlock went out at 5 ms and the set command is not due until 205 ms.
    const Case cases[] = {
        {"while the rate read is pending", std::nullopt, 100ms, "设备连接已取消。"},
        {"during the pause after unlock", 3, 100ms, "设备连接初始化已取消。"},
    };
    for (const Case& c : cases) {
        VirtualTime time;
        auto owned = std::make_unique<ScriptedTransport>(time);
        ScriptedTransport& transport = *owned;
        transport.rateValue = c.rate;
        SensorService service(std::move(owned), time);

        TaskProbe<void> connect(service.connect("dev-1"));
        time.advance(c.disconnectAfter);
        const std::size_t writesBefore = transport.writes.size();
        // Each case expects its own cancellation message, no further writes, and exactly one
        // transport disconnect.
        TaskProbe<void> disconnect(service.disconnect());
        time.advance(3000ms);
        EXPECT_TRUE(disconnect.succeeded()) << c.name;
        ASSERT_TRUE(connect.failed()) << c.name;
        EXPECT_EQ(connect.errorText(), c.message) << c.name;
        EXPECT_EQ(service.state(), "disconnected") << c.name;
        EXPECT_EQ(transport.writes.size(), writesBefore) << c.name;
        EXPECT_EQ(transport.disconnectCalls, 1) << c.name;
    }
}

TEST_F(SensorServiceTest, SecondConnectSupersedesTheFirstWhichNeverTouchesTheNewState)
{
    m_transport->rateValue.reset();
    TaskProbe<void> first(m_service->connect("dev-1"));
    m_time.advance(100ms);
    // The second connect gets an answered rate read while the first is still waiting on its
    // unanswered one.
    m_transport->rateValue = OutputRateCode::hz50;
    TaskProbe<void> second(m_service->connect("dev-2"));
    m_time.advance(3000ms);

    ASSERT_TRUE(first.failed());
    EXPECT_EQ(first.errorText(), "新的设备连接已开始。");
    ASSERT_TRUE(second.succeeded()) << second.errorText().toStdString();
    EXPECT_EQ(m_service->state(), "connected");
    // Superseding fails the first connect with its own message but never disconnects the
    // transport.
    EXPECT_EQ(m_transport->disconnectCalls, 0);
}

TEST_F(SensorServiceTest, LinkLostDuringSetupFailsItWithTheSetupMessage)
{
    m_transport->rateValue.reset();
    TaskProbe<void> connect(m_service->connect("dev-1"));
    m_time.advance(100ms);
    // The link drops while the rate read is pending; setup fails with the general message and the
    // service disconnects once.
    m_transport->emitState("disconnected");
    m_time.advance(10ms);
    ASSERT_TRUE(connect.failed());
    EXPECT_EQ(connect.errorText(), SensorService::kSetupFailedMessage);
    EXPECT_EQ(m_transport->disconnectCalls, 1);
}

TEST_F(SensorServiceTest, RateCountsFramesOfTheLastSecondInclusive)
{
    for (int i = 0; i < 60; ++i)
        m_transport->emitFrame(tiltFrame(0, 0), i * 20.0);
    // Worked: frames at 0, 20, …, 1180 ms; the last second inclusive runs from 180 to 1180 and
    // holds (1180 − 180) / 20 + 1 = 51 frames.
    EXPECT_EQ(m_service->getSnapshot().rateHz, 51);
    EXPECT_EQ(m_snapshots.back().rateHz, 51);
    // One snapshot on subscribe plus one per frame.
    EXPECT_EQ(m_snapshots.size(), 61u);
    EXPECT_EQ(m_snapshots.back().frame->timestamp, 1180.0);
    // rawHex is the received frame written as space-separated hex bytes.
    EXPECT_EQ(m_snapshots.back().rawHex.substr(0, 6), "55 61 ");

    // A new set-up starts counting from zero.
    TaskProbe<void> connect(m_service->connect("dev-1"));
    EXPECT_EQ(m_service->getSnapshot().rateHz, 0);
}

TEST_F(SensorServiceTest, GameInputIsConnectedOnlyWhileConnected)
{
    m_transport->emitFrame(tiltFrame(0, 0), 1.0);
    // A frame before any connect still stamps the input's timestamp but leaves it unconnected.
    EXPECT_FALSE(m_snapshots.back().gameInput.connected);
    EXPECT_EQ(m_snapshots.back().gameInput.timestamp, 1.0);

    connectAt50Hz();
    EXPECT_TRUE(m_snapshots.back().gameInput.connected) << "recomputed from the last frame on connect";
    m_transport->emitFrame(tiltFrame(0, 0), 2.0);
    EXPECT_TRUE(m_snapshots.back().gameInput.connected);

    // A desktop scan while connected reports scan progress; the configured link is untouched by it.
    m_transport->emitRegisterReply(SensorRegister::battery, 390, 2.5);
    m_transport->emitState("scanning");
    m_transport->emitFrame(tiltFrame(0, 0), 3.0);
    m_transport->emitState("idle");
    EXPECT_EQ(m_service->state(), "connected");
    EXPECT_TRUE(m_snapshots.back().gameInput.connected);
    // The battery reply sent during the scan still reached the snapshot: 390 reads as 75 percent.
    EXPECT_EQ(m_snapshots.back().battery.percent, 75);

    // Scan progress during a set-up, or a real loss of the link, still takes the service out of "connected".
    m_transport->emitState("disconnected");
    EXPECT_EQ(m_service->state(), "disconnected");
    EXPECT_FALSE(m_snapshots.back().gameInput.connected);
    m_transport->emitState("scanning");
    EXPECT_EQ(m_service->state(), "scanning");
}

TEST_F(SensorServiceTest, RepeatedConnectedStateWhileConnectedIsIgnored)
{
    connectAt50Hz();
    const std::size_t published = m_snapshots.size();
    m_transport->emitState("connected");
    EXPECT_EQ(m_service->state(), "connected");
    // A duplicate "connected" report publishes nothing.
    EXPECT_EQ(m_snapshots.size(), published);
}

TEST_F(SensorServiceTest, BatteryReplyFillsTheBatteryRecord)
{
    m_transport->emitRegisterReply(SensorRegister::battery, 390, 1234.0);
    const BatteryReading& battery = m_snapshots.back().battery;
    EXPECT_EQ(battery.rawValue, 390);
    EXPECT_EQ(battery.percent, 75);
    EXPECT_EQ(battery.updatedAt, 1234.0);
    // rawHex holds the reply frame the battery value came from, in both the battery record and the
    // snapshot.
    EXPECT_EQ(battery.rawHex, "55 71 64 00 86 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(m_snapshots.back().rawHex, battery.rawHex);

    m_transport->emitState("disconnected");
    // Losing the link empties the battery record.
    EXPECT_EQ(m_snapshots.back().battery, emptyBatteryReading());
}

TEST_F(SensorServiceTest, BatteryIsPolledEvery30SecondsOnlyWhileConnected)
{
    m_transport->batteryRaw = 410;
    TaskProbe<void> connect(m_service->connect("dev-1"));
    m_time.advance(ScriptedTransport::kReplyLatency);
    ASSERT_TRUE(connect.succeeded());
    m_time.advance(ScriptedTransport::kReplyLatency);
    // A raw battery value of 410 reads as 95 percent.
    EXPECT_EQ(m_service->getSnapshot().battery.percent, 95);

    const auto countReads = [&] {
        const auto all = m_transport->writtenBytes();
        return std::count(all.begin(), all.end(), kReadBattery);
    };
    EXPECT_EQ(countReads(), 1);
    // Worked: the first battery read went out at 5 ms, when setup ended, and the clock stands at
    // 10 ms; this step reaches 30004 ms, one before the next poll at 30005.
    m_time.advance(29999ms - ScriptedTransport::kReplyLatency);
    EXPECT_EQ(countReads(), 1);
    m_time.advance(1ms);
    EXPECT_EQ(countReads(), 2);
    m_time.advance(30000ms);
    EXPECT_EQ(countReads(), 3);

    TaskProbe<void> disconnect(m_service->disconnect());
    // After disconnect no further polls are written.
    m_time.advance(120000ms);
    EXPECT_EQ(countReads(), 3);

    // An explicit battery read while disconnected succeeds without writing anything.
    TaskProbe<void> readWhileDisconnected(m_service->readBattery());
    EXPECT_TRUE(readWhileDisconnected.succeeded());
    EXPECT_EQ(countReads(), 3);
}

TEST_F(SensorServiceTest, BatteryReadFailuresKeepPollingAlive)
{
    connectAt50Hz();
    m_transport->writeError = std::make_exception_ptr(BleError("写入失败"));
    // Reads at 5, 30005 and 60005 ms, the last two failing, are all written, and the service stays
    // connected and keeps polling.
    m_time.advance(60000ms);
    EXPECT_EQ(m_service->state(), "connected");
    const auto all = m_transport->writtenBytes();
    EXPECT_EQ(std::count(all.begin(), all.end(), kReadBattery), 3);
}

TEST_F(SensorServiceTest, OnSnapshotCallsAtOnceAndUnsubscribeStopsCalls)
{
    int calls = 0;
    auto unsubscribe = m_service->onSnapshot([&](const SensorSnapshot&) { ++calls; });
    // Subscribing calls back once immediately; each startCalibration publishes a snapshot.
    EXPECT_EQ(calls, 1);
    m_service->startCalibration();
    EXPECT_EQ(calls, 2);
    unsubscribe();
    m_service->startCalibration();
    EXPECT_EQ(calls, 2);
}

TEST_F(SensorServiceTest, ResetCalibrationWithoutAFrameKeepsConnectedAndTimestamp)
{
    connectAt50Hz();
    m_service->resetCalibration();
    const GameInput input = m_snapshots.back().gameInput;
    // With no frame since connect, reset publishes a zeroed input that is unconnected with
    // timestamp zero.
    EXPECT_EQ(input, (GameInput {0, 0, false, false, 0}));

    m_transport->emitFrame(tiltFrame(0, 0), 500.0);
    m_service->resetCalibration();
    // After a frame at 500 ms, reset zeroes the position but keeps the connected flag and that
    // timestamp.
    EXPECT_EQ(m_snapshots.back().gameInput, (GameInput {0, 0, true, false, 500.0}));
}

TEST_F(SensorServiceTest, CalibrationAndConfigurationChangesShapeTheGameInput)
{
    connectAt50Hz();
    m_service->startCalibration();
    // Fifty-one level frames from 1000 to 2000 ms give the calibration its samples.
    for (int i = 0; i <= 50; ++i)
        m_transport->emitFrame(tiltFrame(0, 0), 1000.0 + i * 20.0);
    EXPECT_TRUE(m_service->motion().getCalibrationSnapshot(2000.0).calibrated);

    // A Y angle of 10.25 moves x about halfway, to 0.5.
    m_transport->emitFrame(tiltFrame(0, 10.25), 2020.0);
    EXPECT_NEAR(m_snapshots.back().gameInput.x, 0.5, 1e-3);
    EXPECT_TRUE(m_snapshots.back().gameInput.calibrated);

    MotionConfig wide;
    wide.range.rightMax = 40.0;
    const std::size_t published = m_snapshots.size();
    m_service->updateMotionConfig(wide);
    EXPECT_EQ(m_snapshots.size(), published + 1);
    // Worked: the tilt beyond the 0.5 dead zone over the right range less that zone, 9.75 / 39.5 ≈
    // 0.247; the config change republishes exactly once.
    EXPECT_NEAR(m_snapshots.back().gameInput.x, (10.25 - 0.5) / 39.5, 1e-3);
}

TEST_F(SensorServiceTest, MalformedBytesAreDroppedWithoutPublishing)
{
    const std::size_t published = m_snapshots.size();
    // Bytes that do not form a whole frame, and an empty packet, publish nothing and leave rawHex
    // empty.
    m_transport->emitData({0x00, 0x55, 0x12, 0x55}, 1.0);
    m_transport->emitData({}, 2.0);
    EXPECT_EQ(m_snapshots.size(), published);
    EXPECT_EQ(m_service->getSnapshot().rawHex, "");
}

} // namespace
} // namespace corvanta
