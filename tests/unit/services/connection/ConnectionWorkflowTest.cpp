/*
 * Tests the connection workflow, which scans for the bound sensor, connects it through
 * SensorService and keeps the stored DeviceBinding and a stream of ConnectionSnapshot values up to
 * date. Each fixture test puts a ScriptedTransport under a real SensorService. The test sets the
 * transport's scan results, errors and timing. A binding repository over a temporary store
 * completes the setup, and all of it runs on one virtual clock, so retries and delays happen only
 * as m_time advances. Snapshots published through onChanged are collected in order, and the checks
 * read either the last one or the de-duplicated list of messages.
 */
#include "connection/ConnectionWorkflow.h"

#include "BleError.h"
#include "SensorTransportError.h"
#include "TaskProbe.h"
#include "sensor/ScriptedTransport.h"
#include "sensor/SensorService.h"
#include "storage/KeyValueStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedTransport;
using testing::TaskProbe;

// Two sensors with different ids, names and addresses; the tests usually bind A.
const DiscoveredDevice kSensorA {"id-a", "QM-RT57", QString("AA:AA:AA:AA:AA:AA")};
const DiscoveredDevice kSensorB {"id-b", "QM-RT57-B", QString("BB:BB:BB:BB:BB:BB")};

// A transport error that the workflow hands to the user: a run that meets it stops without
// retrying.
std::exception_ptr bluetoothOff()
{
    return std::make_exception_ptr(SensorTransportError(
        SensorTransportErrorCode::BluetoothDisabled, "手机蓝牙未开启，请开启蓝牙后重试。"));
}

class ConnectionWorkflowTest : public ::testing::Test {
protected:
    // SensorService takes ownership of the transport; m_transport keeps a raw pointer so tests can
    // still script and inspect it.
    ConnectionWorkflowTest()
        : m_store(m_dir.path())
        , m_repository(m_store)
    {
        auto transport = std::make_unique<ScriptedTransport>(m_time);
        m_transport = transport.get();
        m_sensor = std::make_unique<SensorService>(std::move(transport), m_time);
    }

    void bind(const DiscoveredDevice& device)
    {
        // Stores a binding for the device with updatedAt 1.0, as if it had been chosen earlier.
        m_repository.save(DeviceBinding {device.id, device.address, device.name, 1.0});
    }

    void start()
    {
        // The workflow is created only here, so a test can store a binding or script the transport
        // first. The subscription is made after initialize, and its remover stays in m_unsubscribe
        // for the rest of the test.
        m_workflow = std::make_unique<ConnectionWorkflow>(*m_sensor, m_repository, m_time, m_time);
        m_workflow->initialize();
        m_unsubscribe
            = m_workflow->onChanged([this](const ConnectionSnapshot& s) { m_snapshots.push_back(s); });
    }

    /// Start-up connection of the bound sensor A, completed.
    void startConnectedToA()
    {
        bind(kSensorA);
        m_transport->devices = {kSensorA};
        start();
        // 100 ms of virtual time is enough for the scripted scan, connect and set-up to finish.
        TaskProbe<void> startup(m_workflow->startupConnect());
        m_time.advance(100ms);
        ASSERT_TRUE(startup.succeeded());
        ASSERT_EQ(m_sensor->state(), "connected");
    }

    // Lists the messages shown over time. Snapshots without a message are skipped, and a message
    // repeated in a row is kept once; for example, A, none, A, B gives A, B.
    std::vector<QString> messages() const
    {
        std::vector<QString> result;
        for (const ConnectionSnapshot& snapshot : m_snapshots) {
            const QString text = snapshot.message.value_or(QString());
            if (!text.isEmpty() && (result.empty() || result.back() != text))
                result.push_back(text);
        }
        return result;
    }

    // Valid only after at least one snapshot has been recorded.
    const ConnectionSnapshot& last() const { return m_snapshots.back(); }

    VirtualTime m_time;
    QTemporaryDir m_dir;
    KeyValueStore m_store;
    DeviceBindingRepository m_repository;
    // Owned by m_sensor and valid while m_sensor lives.
    ScriptedTransport* m_transport = nullptr;
    std::unique_ptr<SensorService> m_sensor;
    std::unique_ptr<ConnectionWorkflow> m_workflow;
    std::vector<ConnectionSnapshot> m_snapshots;
    ConnectionWorkflow::Unsubscribe m_unsubscribe;
};

TEST(ConnectionWorkflowMatching, RecognisesTheBoundSensorByIdThenAddressThenUniqueName)
{
    const DeviceBinding binding {"id-a", QString("AA"), "QM-RT57", 1.0};
    const DiscoveredDevice sameId {"id-a", "renamed", QString("ZZ")};
    const DiscoveredDevice sameAddress {"new-id", "other", QString("AA")};
    const DiscoveredDevice sameName {"id-x", "QM-RT57", QString("XX")};
    const DiscoveredDevice sameName2 {"id-y", "QM-RT57", QString("YY")};
    const DiscoveredDevice stranger {"id-s", "QM-RT57-S", std::nullopt};

    struct Case {
        const char* name;
        DeviceBinding binding;
        std::vector<DiscoveredDevice> devices;
        std::optional<DiscoveredDevice> expected;
    };
    const DeviceBinding withoutAddress {"id-a", std::nullopt, "QM-RT57", 1.0};
    const DeviceBinding emptyAddress {"id-a", QString(""), "QM-RT57", 1.0};
    // The id is tried first, then the address, then the name. A name counts only when exactly one
    // scanned device carries it. An absent address skips the address step, and an empty one never
    // matches.
    const Case cases[] = {
        {"id wins over an earlier address match", binding, {sameAddress, sameId}, sameId},
        {"address when the id changed", binding, {sameName, sameAddress}, sameAddress},
        {"unique name", binding, {stranger, sameName}, sameName},
        {"two sensors with the bound name", binding, {sameName, sameName2}, std::nullopt},
        {"nothing matches", binding, {stranger}, std::nullopt},
        {"no scan results", binding, {}, std::nullopt},
        {"no address in the binding", withoutAddress, {sameAddress, sameName}, sameName},
        {"empty address never matches", emptyAddress, {DiscoveredDevice {"id-e", "other", QString("")}},
            std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectionWorkflow::matchBoundDevice(c.binding, c.devices), c.expected) << c.name;
}

TEST(ConnectionWorkflowMessages, AttemptMessagesFollowTheRetryIndex)
{
    // The text follows the retry index and stays on the last-retry text from index 3 upward, as
    // index 7 shows.
    EXPECT_EQ(ConnectionWorkflow::attemptMessage(0), "正在搜索并连接训练设备…");
    EXPECT_EQ(ConnectionWorkflow::attemptMessage(1), "首次连接未成功，正在进行第 1 次重试…");
    EXPECT_EQ(ConnectionWorkflow::attemptMessage(2), "正在进行第 2 次重试…");
    EXPECT_EQ(ConnectionWorkflow::attemptMessage(3), "正在进行最后一次重试…");
    EXPECT_EQ(ConnectionWorkflow::attemptMessage(7), "正在进行最后一次重试…");
}

TEST_F(ConnectionWorkflowTest, StartupWithTheSensorOffTriesFourTimesThenWaitsForTheUser)
{
    bind(kSensorA);
    start();
    TaskProbe<void> startup(m_workflow->startupConnect());
    EXPECT_EQ(last().operation, "startup");
    EXPECT_EQ(last().reconnectState, "reconnecting");
    m_time.advance(20s);

    ASSERT_TRUE(startup.succeeded());
    // Attempts start at 0, 1, 3 and 8 s, so the waits between them are 1, 2 and 5 s. No scan finds
    // A, so connect is never called.
    EXPECT_EQ(m_transport->scanTimes, (std::vector<std::chrono::milliseconds> {0ms, 1000ms, 3000ms, 8000ms}));
    EXPECT_EQ(messages(),
        (std::vector<QString> {"正在搜索并连接训练设备…", "首次连接未成功，正在进行第 1 次重试…",
            "正在进行第 2 次重试…", "正在进行最后一次重试…",
            "未能连接训练设备，请点击右上角设备状态重新连接或更换设备。"}));
    EXPECT_EQ(last().reconnectState, "waiting-user");
    EXPECT_EQ(last().operation, "idle");
    // After the fourth attempt the counters read attempt 4 of 4, with retry index 3.
    EXPECT_EQ(last().attemptNumber, 4);
    EXPECT_EQ(last().retryIndex, 3);
    EXPECT_EQ(last().maxAttempts, 4);
    EXPECT_TRUE(m_transport->connectCalls.empty());
}

TEST_F(ConnectionWorkflowTest, StartupWithoutBindingDoesNothing)
{
    // The stored updatedAt is a string, so the value does not parse and start-up sees no binding:
    // it does no scan and the snapshot stays default.
    m_store.set(DeviceBindingRepository::kStorageKey, R"({"deviceId":"d","name":"n","updatedAt":"1"})");
    start();
    TaskProbe<void> startup(m_workflow->startupConnect());
    m_time.advance(20s);
    EXPECT_TRUE(startup.succeeded());
    EXPECT_EQ(m_transport->scanCalls, 0);
    EXPECT_EQ(last(), ConnectionSnapshot {});
}

TEST_F(ConnectionWorkflowTest, SensorFoundUnderANewIdWithTheSameAddressIsConnectedAndRebound)
{
    bind(kSensorA);
    // Same address under a new id, listed after another sensor, so only the address step can match
    // it.
    const DiscoveredDevice renamed {"id-a-new", "QM-RT57", kSensorA.address};
    m_transport->devices = {kSensorB, renamed};
    start();
    TaskProbe<void> startup(m_workflow->startupConnect());
    m_time.advance(100ms);

    ASSERT_TRUE(startup.succeeded());
    EXPECT_EQ(m_transport->connectCalls, std::vector<QString> {"id-a-new"});
    EXPECT_EQ(m_sensor->state(), "connected");
    // Bound when the set-up finished, right after the rate register answered.
    const DeviceBinding expected {"id-a-new", kSensorA.address, "QM-RT57",
        static_cast<double>(VirtualTime::kDefaultStartWallMs + ScriptedTransport::kReplyLatency.count())};
    // The new id replaces the old one both in storage and in the snapshot.
    EXPECT_EQ(m_repository.load(), expected);
    EXPECT_EQ(last().binding, expected);
    EXPECT_EQ(last().reconnectState, "idle");
    EXPECT_EQ(last().message, std::nullopt);
}

TEST_F(ConnectionWorkflowTest, UserActionableErrorEndsTheWorkflowAtOnce)
{
    bind(kSensorA);
    m_transport->scanError = bluetoothOff();
    start();
    TaskProbe<void> startup(m_workflow->startupConnect());
    m_time.advance(20s);
    EXPECT_TRUE(startup.succeeded());
    // The first scan's error stops the run, and its text becomes the snapshot message.
    EXPECT_EQ(m_transport->scanCalls, 1);
    EXPECT_EQ(last().reconnectState, "waiting-user");
    EXPECT_EQ(last().message, QString("手机蓝牙未开启，请开启蓝牙后重试。"));
}

TEST_F(ConnectionWorkflowTest, TransientConnectFailuresAreRetried)
{
    bind(kSensorA);
    m_transport->devices = {kSensorA};
    m_transport->connectError = std::make_exception_ptr(BleError("连接失败"));
    start();
    TaskProbe<void> startup(m_workflow->startupConnect());
    // The first connect at 0 ms fails. The error is cleared before the retry due at 1000 ms, and
    // that retry succeeds, giving two connect calls.
    m_time.advance(500ms);
    m_transport->connectError = nullptr;
    m_time.advance(1000ms);
    EXPECT_TRUE(startup.succeeded());
    EXPECT_EQ(m_transport->connectCalls.size(), 2u);
    EXPECT_EQ(m_sensor->state(), "connected");
    EXPECT_EQ(last().reconnectState, "idle");
}

TEST_F(ConnectionWorkflowTest, DropWhileConnectedStartsARuntimeReconnect)
{
    startConnectedToA();
    m_sensor->startCalibration();
    // A drop reported by the transport starts a runtime reconnect at once, before any time passes.
    m_transport->emitState("disconnected");
    EXPECT_EQ(last().operation, "runtime-reconnect");
    EXPECT_FALSE(m_sensor->motion().getCalibrationSnapshot(0).active) << "calibration reset by the drop";

    // The reconnect connects A again, which is the second connect call overall.
    m_time.advance(100ms);
    EXPECT_EQ(m_sensor->state(), "connected");
    EXPECT_EQ(m_transport->connectCalls.size(), 2u);
    EXPECT_EQ(last().reconnectState, "idle");
}

TEST_F(ConnectionWorkflowTest, ScanWhileConnectedIsNotADrop)
{
    startConnectedToA();
    // A scan reported as scanning and then idle is not a drop: only the start-up scan is counted,
    // and the workflow stays idle.
    m_transport->emitState("scanning");
    m_transport->emitState("idle");
    m_time.advance(10s);
    EXPECT_EQ(m_transport->scanCalls, 1);
    EXPECT_EQ(last().operation, "idle");
}

TEST_F(ConnectionWorkflowTest, ManualDisconnectDoesNotReconnectAndKeepsTheBinding)
{
    startConnectedToA();
    // A requested disconnect starts no recovery scan and leaves A's binding in place.
    TaskProbe<void> disconnect(m_workflow->disconnectManually());
    m_time.advance(20s);
    EXPECT_TRUE(disconnect.succeeded());
    EXPECT_EQ(m_sensor->state(), "disconnected");
    EXPECT_EQ(m_transport->scanCalls, 1);
    EXPECT_EQ(last().reconnectState, "idle");
    EXPECT_EQ(last().binding->deviceId, "id-a");

    // The flag is cleared once the requested disconnect happened: a later real drop is recovered.
    TaskProbe<void> reconnect(m_workflow->reconnectNow());
    m_time.advance(100ms);
    ASSERT_EQ(m_sensor->state(), "connected");
    m_transport->emitState("error");
    EXPECT_EQ(last().operation, "runtime-reconnect");
}

TEST_F(ConnectionWorkflowTest, ReconnectNowWhileConnectedDisconnectsFirstWithoutDropRecovery)
{
    startConnectedToA();
    TaskProbe<void> reconnect(m_workflow->reconnectNow());
    // The disconnect is issued before any time passes.
    EXPECT_EQ(m_transport->disconnectCalls, 1);
    EXPECT_EQ(last().operation, "manual-reconnect");
    m_time.advance(100ms);
    EXPECT_TRUE(reconnect.succeeded());
    EXPECT_EQ(m_sensor->state(), "connected");
    EXPECT_EQ(m_transport->connectCalls.size(), 2u);
    EXPECT_EQ(m_transport->scanCalls, 2);
    // The requested disconnect never appears as a runtime reconnect.
    for (const ConnectionSnapshot& snapshot : m_snapshots)
        EXPECT_NE(snapshot.operation, "runtime-reconnect");
}

TEST_F(ConnectionWorkflowTest, ReconnectNowWithoutBindingAsksTheUserToChoose)
{
    start();
    // With nothing bound, reconnectNow finishes without any time passing and asks the user to
    // choose a sensor.
    TaskProbe<void> reconnect(m_workflow->reconnectNow());
    EXPECT_TRUE(reconnect.succeeded());
    EXPECT_EQ(last().reconnectState, "waiting-user");
    EXPECT_EQ(last().message, QString("尚未选择训练设备，请点击“更换设备”进行选择。"));
}

TEST_F(ConnectionWorkflowTest, FailedSwitchRestoresAndReconnectsTheOldSensorBeforeFailing)
{
    startConnectedToA();
    const std::optional<DeviceBinding> bindingOfA = m_repository.load();
    // Only B fails to connect; A still connects.
    m_transport->connectErrors["id-b"] = std::make_exception_ptr(BleError("无法连接 B"));
    m_transport->devices = {kSensorA, kSensorB};

    TaskProbe<void> doSwitch(m_workflow->switchDevice(kSensorB));
    bool oldSensorBackBeforeFailure = false;
    // Notes whether A came back as the third connect call while the switch was still running, that
    // is, before the failure reached the caller.
    const auto watch = m_workflow->onChanged([&](const ConnectionSnapshot&) {
        if (!doSwitch.done() && m_sensor->state() == "connected" && m_transport->connectCalls.size() == 3)
            oldSensorBackBeforeFailure = true;
    });
    m_time.advance(100ms);
    // Calling the returned function ends this subscription while the locals its lambda refers to
    // still exist.
    watch();

    ASSERT_TRUE(doSwitch.failed());
    EXPECT_EQ(doSwitch.errorText(), "无法连接 B");
    EXPECT_TRUE(oldSensorBackBeforeFailure);
    // The calls are A, then B, which fails, then A again as the fallback, which the snapshots show
    // as a manual reconnect; A stays bound.
    EXPECT_EQ(m_transport->connectCalls, (std::vector<QString> {"id-a", "id-b", "id-a"}));
    EXPECT_EQ(m_sensor->state(), "connected");
    EXPECT_EQ(m_repository.load()->deviceId, "id-a");
    EXPECT_EQ(last().binding->deviceId, "id-a");
    EXPECT_EQ(last().reconnectState, "idle");
    EXPECT_TRUE(std::any_of(m_snapshots.begin(), m_snapshots.end(),
        [](const ConnectionSnapshot& s) { return s.operation == "manual-reconnect"; }));
    ASSERT_TRUE(bindingOfA);
}

TEST_F(ConnectionWorkflowTest, FailedSwitchWithoutPreviousBindingAsksForANewChoice)
{
    start();
    m_transport->connectErrors["id-b"] = std::make_exception_ptr(BleError("无法连接 B"));
    TaskProbe<void> doSwitch(m_workflow->switchDevice(kSensorB));
    m_time.advance(100ms);
    ASSERT_TRUE(doSwitch.failed());
    EXPECT_EQ(last().reconnectState, "waiting-user");
    EXPECT_EQ(last().message, QString("新设备连接失败，请重新选择训练设备。"));
    EXPECT_EQ(last().binding, std::nullopt);
    EXPECT_EQ(m_repository.load(), std::nullopt);
}

TEST_F(ConnectionWorkflowTest, ForgetDuringASwitchIsNotUndoneByTheFallback)
{
    startConnectedToA();
    // With no rate value scripted, the sensor's set-up never completes, so the switch to B stays
    // in configuring.
    m_transport->rateValue.reset();
    TaskProbe<void> doSwitch(m_workflow->switchDevice(kSensorB));
    m_time.advance(100ms);
    ASSERT_EQ(m_sensor->state(), "configuring");

    // Forgetting while the switch waits cancels it. The fallback then neither reconnects A nor
    // restores its binding, so only the two earlier connect calls remain and the snapshot returns
    // to default.
    TaskProbe<void> forget(m_workflow->forgetCurrentDevice());
    m_time.advance(20s);
    EXPECT_TRUE(forget.succeeded());
    ASSERT_TRUE(doSwitch.failed());
    EXPECT_EQ(doSwitch.errorText(), "设备连接已取消。");
    EXPECT_EQ(m_repository.load(), std::nullopt);
    EXPECT_EQ(last(), ConnectionSnapshot {});
    EXPECT_EQ(m_transport->connectCalls, (std::vector<QString> {"id-a", "id-b"}));
}

TEST_F(ConnectionWorkflowTest, ConnectBindsTheChosenSensorAndFailuresPropagate)
{
    start();
    m_transport->connectErrors["id-b"] = std::make_exception_ptr(BleError("无法连接 B"));
    // A failed connect rethrows to the caller and leaves the snapshot in reconnecting with the
    // switch-device operation.
    TaskProbe<void> failing(m_workflow->connect(kSensorB));
    m_time.advance(100ms);
    ASSERT_TRUE(failing.failed());
    EXPECT_EQ(last().reconnectState, "reconnecting");
    EXPECT_EQ(last().operation, "switch-device");

    TaskProbe<void> connect(m_workflow->connect(kSensorA));
    m_time.advance(100ms);
    ASSERT_TRUE(connect.succeeded());
    EXPECT_EQ(m_repository.load()->deviceId, "id-a");
    EXPECT_EQ(last().reconnectState, "idle");
}

TEST_F(ConnectionWorkflowTest, DiscoveryStopsARunningReconnectWhichResumesOnceItEnds)
{
    bind(kSensorA);
    start();
    TaskProbe<void> startup(m_workflow->startupConnect());
    // At 500 ms the start-up run is waiting between its first and second attempts.
    m_time.advance(500ms);
    // Only B is around now, so neither the stopped run nor the resumed one finds A.
    m_transport->devices = {kSensorB};
    TaskProbe<std::vector<DiscoveredDevice>> discovery(m_workflow->discoverDevicesForSelection());
    m_time.advance(20s);

    ASSERT_TRUE(discovery.succeeded());
    EXPECT_EQ(discovery.value(), std::vector<DiscoveredDevice> {kSensorB});
    EXPECT_TRUE(startup.succeeded()) << "the first start-up run stopped at its next step";
    // The start-up scan, the search's scan, then the four attempts of the resumed start-up connect.
    EXPECT_EQ(m_transport->scanCalls, 6);
    EXPECT_TRUE(m_transport->connectCalls.empty()) << "the other sensor is never connected on its own";
    EXPECT_EQ(last().reconnectState, "waiting-user");
    EXPECT_EQ(last().message, QString::fromUtf8(ConnectionWorkflow::kGaveUpMessage));
}

TEST_F(ConnectionWorkflowTest, DiscoveryWithNothingAroundReturnsEmptyAfterFourScans)
{
    start();
    // With no devices scripted, discovery scans four times on the start-up schedule and returns an
    // empty list.
    TaskProbe<std::vector<DiscoveredDevice>> discovery(m_workflow->discoverDevicesForSelection());
    m_time.advance(20s);
    ASSERT_TRUE(discovery.succeeded());
    EXPECT_TRUE(discovery.value().empty());
    EXPECT_EQ(m_transport->scanTimes, (std::vector<std::chrono::milliseconds> {0ms, 1000ms, 3000ms, 8000ms}));
}

TEST_F(ConnectionWorkflowTest, DiscoveryWithBluetoothOffFailsAndWaitsForTheUser)
{
    start();
    m_transport->scanError = bluetoothOff();
    TaskProbe<std::vector<DiscoveredDevice>> discovery(m_workflow->discoverDevicesForSelection());
    m_time.advance(20s);
    ASSERT_TRUE(discovery.failed());
    // The failure carries the same exception the transport raised, after a single scan.
    EXPECT_EQ(discovery.error(), m_transport->scanError);
    EXPECT_EQ(m_transport->scanCalls, 1);
    EXPECT_EQ(last().reconnectState, "waiting-user");
}

TEST_F(ConnectionWorkflowTest, ForgetRemovesTheStoredBindingAndLeavesIdle)
{
    startConnectedToA();
    TaskProbe<void> forget(m_workflow->forgetCurrentDevice());
    m_time.advance(10s);
    ASSERT_TRUE(forget.succeeded());
    // Forgetting removes the stored key itself.
    EXPECT_EQ(m_store.get(DeviceBindingRepository::kStorageKey), std::nullopt);
    EXPECT_EQ(last(), ConnectionSnapshot {});
    EXPECT_EQ(m_sensor->state(), "disconnected");
    EXPECT_EQ(m_transport->scanCalls, 1) << "no drop recovery after forgetting";
}

TEST_F(ConnectionWorkflowTest, SupersededWorkflowLeavesTheSnapshotAlone)
{
    bind(kSensorA);
    m_transport->devices = {kSensorA};
    // Without a rate value, start-up connects A but set-up never completes, so the sensor stays in
    // configuring.
    m_transport->rateValue.reset();
    start();
    TaskProbe<void> startup(m_workflow->startupConnect());
    m_time.advance(100ms);
    ASSERT_EQ(m_sensor->state(), "configuring");

    // The manual disconnect supersedes the waiting start-up run. That run ends without an error
    // and leaves alone the snapshot the disconnect set: idle, A's binding, no attempts, a maximum
    // of 4 and no message.
    TaskProbe<void> disconnect(m_workflow->disconnectManually());
    m_time.advance(20s);
    EXPECT_TRUE(startup.succeeded());
    EXPECT_EQ(last(), (ConnectionSnapshot {"idle", m_repository.load(), "idle", 0, 0, 4, std::nullopt}));
    EXPECT_EQ(m_transport->scanCalls, 1);
}

} // namespace
} // namespace corvanta
