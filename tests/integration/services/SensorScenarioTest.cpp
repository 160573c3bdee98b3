/*
 * Drives the sensor service and the connection workflow through whole scenarios over virtual
 * sensors and virtual time. The scenarios cover rate configuration, failed set-up, superseded
 * connects, start-up retries, rebinding by address, runtime reconnects, device switching,
 * discovery during a reconnect and late subscribers. Each test adds virtual sensors to the
 * harness, starts a task wrapped in a TaskProbe and advances the shared clock in small steps until
 * the task ends, so pauses and timeouts are measured exactly instead of waited for. Assertions
 * read both the live getters and the snapshot histories the harness records, because some
 * behaviour only shows in the order of published states.
 */
#include "ServicesHarness.h"
#include "sensor/CommandBytes.h"

#include <algorithm>

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using testing::Bytes;
using testing::bytesOf;
using testing::kReadBattery;
using testing::kReadRate;
using testing::TaskProbe;

// All state and helpers come from ServicesHarness; the empty subclass only gives these tests their
// own suite name.
class SensorScenarioTest : public testing::ServicesHarness { };

TEST_F(SensorScenarioTest, SensorAlreadyAt50HzGetsOneReadThenTheBatteryRead)
{
    // A sensor that powers on at the hz50 code needs no configuration, so the only writes expected
    // are the rate read followed by the battery read.
    VirtualSensor& sensor = addSensor(kSensorA, OutputRateCode::hz50);
    connectSensor(kSensorA);
    // Extra virtual time after the connect lets the battery read be sent and answered before the
    // writes are compared.
    m_time.advance(100ms);
    EXPECT_EQ(sensor.receivedWrites(), (std::vector<Bytes> {kReadRate, kReadBattery}));
    EXPECT_EQ(m_sensor->state(), "connected");
    EXPECT_EQ(m_sensor->getSnapshot().battery.percent, 80);
}

TEST_F(SensorScenarioTest, SensorAtAnotherRateIsConfiguredWithThePausesAndStreamsAt50Hz)
{
    // Rate code 6 is not hz50, so the service has to unlock, write the rate and save before
    // reading the rate back.
    VirtualSensor& sensor = addSensor(kSensorA, 6);
    std::vector<std::pair<Bytes, std::chrono::milliseconds>> commands;
    // Records each command with the virtual time it arrived, which is what lets the pauses between
    // set-up steps be checked below.
    QObject::connect(&sensor, &VirtualSensor::commandReceived, [&](const QByteArray& data) {
        commands.emplace_back(Bytes(data.begin(), data.end()), m_time.elapsed());
    });
    connectSensor(kSensorA);

    // ASSERT_GE rather than an exact count, so commands after the set-up sequence do not fail the
    // test; the indexing below needs the first five.
    ASSERT_GE(commands.size(), 5u);
    EXPECT_EQ(commands[0].first, kReadRate);
    EXPECT_EQ(commands[1].first, bytesOf(unlockCommand()));
    EXPECT_EQ(commands[2].first, bytesOf(setOutputRate50HzCommand()));
    EXPECT_EQ(commands[3].first, bytesOf(saveConfigurationCommand()));
    EXPECT_EQ(commands[4].first, kReadRate);
    // Expected pauses: 200 ms after unlock, 200 ms after the rate write and 300 ms after saving
    // before the verifying rate read.
    EXPECT_EQ(commands[2].second - commands[1].second, 200ms);
    EXPECT_EQ(commands[3].second - commands[2].second, 200ms);
    EXPECT_EQ(commands[4].second - commands[3].second, 300ms);
    EXPECT_EQ(sensor.rateCode(), OutputRateCode::hz50);

    // Sixty frames at 20 ms: the newest second holds 51 of them.
    m_time.advance(1200ms);
    EXPECT_GE(m_sensor->getSnapshot().rateHz, 50);
    EXPECT_LE(m_sensor->getSnapshot().rateHz, 51);
    EXPECT_TRUE(m_sensor->getSnapshot().gameInput.connected);
}

TEST_F(SensorScenarioTest, UnansweredReadFailsTheSetupAndDropsTheLink)
{
    VirtualSensor& sensor = addSensor(kSensorA, 6);
    // registerReadUnanswered makes the sensor leave the register read unanswered, so set-up can
    // only end by failing.
    sensor.setFaults({.registerReadUnanswered = true});
    // connect is called directly instead of through connectSensor, which would assert success.
    TaskProbe<void> connect(m_sensor->connect(kSensorA));
    runUntilDone(connect);
    ASSERT_TRUE(connect.failed());
    EXPECT_EQ(connect.errorText(), "设备初始化失败，请重试或重新连接。");
    EXPECT_FALSE(sensor.isLinked());
    // The error state can be passed through on the way to disconnected, so the whole snapshot
    // history is searched instead of the current state.
    EXPECT_TRUE(std::any_of(m_sensorSnapshots.begin(), m_sensorSnapshots.end(),
        [](const SensorSnapshot& s) { return s.state == "error"; }));
    EXPECT_FALSE(m_sensor->getSnapshot().gameInput.connected);
}

TEST_F(SensorScenarioTest, DisconnectAndASecondConnectDuringSetupSupersedeIt)
{
    VirtualSensor& sensor = addSensor(kSensorA, 6);
    TaskProbe<void> first(m_sensor->connect(kSensorA));
    // Steps 10 ms at a time until the first connect reaches configuring, so the second connect
    // lands in the middle of set-up.
    while (m_sensor->state() != "configuring")
        m_time.advance(10ms);
    TaskProbe<void> second(m_sensor->connect(kSensorA));
    runUntilDone(second);
    ASSERT_TRUE(first.failed());
    // Either message is accepted: the first task may end by being replaced by the new connect or
    // by its set-up being cancelled.
    EXPECT_TRUE(first.errorText() == "新的设备连接已开始。" || first.errorText() == "设备连接初始化已取消。")
        << first.errorText().toStdString();
    ASSERT_TRUE(second.succeeded()) << second.errorText().toStdString();
    EXPECT_EQ(m_sensor->state(), "connected");

    // Repeats the interruption during configuring, this time with disconnect instead of a second
    // connect.
    TaskProbe<void> third(m_sensor->connect(kSensorA));
    while (m_sensor->state() != "configuring")
        m_time.advance(10ms);
    TaskProbe<void> disconnect(m_sensor->disconnect());
    // Both probes must finish; the connect fails while the disconnect succeeds and leaves the
    // sensor unlinked.
    runUntilDone(third);
    runUntilDone(disconnect);
    EXPECT_TRUE(disconnect.succeeded());
    ASSERT_TRUE(third.failed());
    EXPECT_TRUE(third.errorText() == "设备连接已取消。" || third.errorText() == "设备连接初始化已取消。")
        << third.errorText().toStdString();
    EXPECT_EQ(m_sensor->state(), "disconnected");
    EXPECT_FALSE(sensor.isLinked());
}

TEST_F(SensorScenarioTest, StartupWithTheSensorOffTriesFourTimesThenWaitsForTheUser)
{
    // Added at the default rate code but not advertising, so every scan comes back empty.
    VirtualSensor& sensor = addSensor(kSensorA);
    sensor.setAdvertising(false);
    // The binding gives startupConnect a device to look for.
    bind(kSensorA, kSensorA);
    m_workflow->initialize();
    TaskProbe<void> startup(m_workflow->startupConnect());
    runUntilDone(startup);

    std::vector<QString> messages;
    std::vector<std::chrono::milliseconds> attemptStarts;
    // Keeps only non-empty messages that differ from the previous one, since the workflow
    // republishes snapshots whose message is unchanged.
    for (const ConnectionSnapshot& snapshot : m_workflowSnapshots) {
        const QString text = snapshot.message.value_or(QString());
        if (!text.isEmpty() && (messages.empty() || messages.back() != text))
            messages.push_back(text);
    }
    // The sequence is the first search, three retry messages and then the message that hands
    // control to the user.
    EXPECT_EQ(messages,
        (std::vector<QString> {"正在搜索并连接训练设备…", "首次连接未成功，正在进行第 1 次重试…",
            "正在进行第 2 次重试…", "正在进行最后一次重试…",
            "未能连接训练设备，请点击右上角设备状态重新连接或更换设备。"}));
    EXPECT_EQ(m_workflowSnapshots.back().reconnectState, "waiting-user");
    // Four 3 s scans plus the waits 1000, 2000 and 5000 ms.
    EXPECT_EQ(m_time.elapsed(), 4 * 3000ms + 8000ms);
    // No attempt ever found the sensor, so it was never linked.
    EXPECT_EQ(sensor.linkCount(), 0);
}

TEST_F(SensorScenarioTest, BoundSensorSeenUnderANewIdWithTheSameAddressIsConnectedAndRebound)
{
    // The sensor exists only as new-id, while the binding is stored as old-id with new-id as its
    // address, so start-up can only find it by address.
    addSensor(QStringLiteral("new-id"), OutputRateCode::hz50);
    bind(QStringLiteral("old-id"), QStringLiteral("new-id"));
    m_workflow->initialize();
    TaskProbe<void> startup(m_workflow->startupConnect());
    runUntilDone(startup);
    EXPECT_EQ(m_sensor->state(), "connected");
    const std::optional<DeviceBinding> binding = DeviceBindingRepository(m_store).load();
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->deviceId, "new-id");
    // updatedAt equals the current virtual time rather than the 1.0 written by bind, which shows
    // the binding was saved again under the new id.
    EXPECT_EQ(binding->updatedAt, static_cast<double>(m_time.nowMs()));
}

TEST_F(SensorScenarioTest, DropMidStreamReconnectsButAManualDisconnectDoesNot)
{
    VirtualSensor& sensor = addSensor(kSensorA, OutputRateCode::hz50);
    bind(kSensorA, kSensorA);
    m_workflow->initialize();
    TaskProbe<void> startup(m_workflow->startupConnect());
    runUntilDone(startup);
    ASSERT_EQ(m_sensor->state(), "connected");
    // One second of streaming before the link is dropped.
    m_time.advance(1s);

    sensor.dropLink();
    // Read without advancing time, so the drop must switch the workflow into runtime-reconnect as
    // it is delivered.
    EXPECT_EQ(m_workflowSnapshots.back().operation, "runtime-reconnect");
    // The 60 s cap keeps the loop finite if the reconnect never returns to idle.
    while (m_workflowSnapshots.back().operation != "idle" && m_time.elapsed() < 60s)
        m_time.advance(10ms);
    EXPECT_EQ(m_sensor->state(), "connected");
    // Two links: the start-up one and the reconnect.
    EXPECT_EQ(sensor.linkCount(), 2);

    TaskProbe<void> disconnect(m_workflow->disconnectManually());
    runUntilDone(disconnect);
    // Thirty seconds after a manual disconnect leave room for any reconnect to appear; linkCount
    // staying at 2 shows none ran.
    m_time.advance(30s);
    EXPECT_EQ(m_sensor->state(), "disconnected");
    EXPECT_EQ(sensor.linkCount(), 2);
    EXPECT_EQ(m_workflowSnapshots.back().reconnectState, "idle");
}

TEST_F(SensorScenarioTest, FailingSwitchRestoresAndReconnectsTheOldSensorBeforeFailing)
{
    VirtualSensor& sensorA = addSensor(kSensorA, OutputRateCode::hz50);
    // Sensor B differs from A in id, address and name.
    VirtualSensor& sensorB = addSensor(kSensorB, OutputRateCode::hz50, QStringLiteral("QM-RT57-B"));
    // B's register read goes unanswered, so the switch fails and the workflow has to fall back to
    // A.
    sensorB.setFaults({.registerReadUnanswered = true});
    bind(kSensorA, kSensorA);
    m_workflow->initialize();
    TaskProbe<void> startup(m_workflow->startupConnect());
    runUntilDone(startup);
    ASSERT_EQ(m_sensor->state(), "connected");

    std::optional<TaskProbe<void>> doSwitch;
    bool linkedToABeforeFailure = false;
    // While the switch task is still running, notes a snapshot with reconnectState idle in which A
    // is linked and connected, proving A is restored before the switch reports failure.
    const auto watch = m_workflow->onChanged([&](const ConnectionSnapshot& snapshot) {
        if (doSwitch && !doSwitch->done() && snapshot.reconnectState == "idle" && sensorA.isLinked()
            && m_sensor->state() == "connected")
            linkedToABeforeFailure = true;
    });
    doSwitch.emplace(m_workflow->switchDevice({kSensorB, QStringLiteral("QM-RT57-B"), kSensorB}));
    // Allows 120 s, twice the default limit, for B's failed set-up and the reconnect to A.
    runUntilDone(*doSwitch, 120s);
    // Unsubscribes before the assertions so later snapshots cannot change the flag.
    watch();
    ASSERT_TRUE(doSwitch->failed());
    EXPECT_EQ(doSwitch->errorText(), "设备初始化失败，请重试或重新连接。");
    EXPECT_TRUE(linkedToABeforeFailure);
    EXPECT_EQ(m_sensor->state(), "connected");
    EXPECT_TRUE(sensorA.isLinked());
    // Two links on A: the start-up one and the restore after the failed switch.
    EXPECT_EQ(sensorA.linkCount(), 2);
    // The failed switch leaves the binding on A.
    EXPECT_EQ(DeviceBindingRepository(m_store).load()->deviceId, kSensorA);
}

TEST_F(SensorScenarioTest, DiscoveryPausesARunningReconnectWhichResumesWhenNothingWasChosen)
{
    VirtualSensor& sensorA = addSensor(kSensorA);
    sensorA.setAdvertising(false);
    bind(kSensorA, kSensorA);
    m_workflow->initialize();
    TaskProbe<void> startup(m_workflow->startupConnect());
    // 3500 ms is past the first 3 s scan, while start-up is still retrying.
    m_time.advance(3500ms);
    ASSERT_EQ(m_workflowSnapshots.back().operation, "startup");

    // B appears only now, so the discovery below is the first to see it.
    addSensor(kSensorB, 6, QStringLiteral("QM-RT57-B"));
    TaskProbe<std::vector<DiscoveredDevice>> discovery(m_workflow->discoverDevicesForSelection());
    runUntilDone(discovery);
    runUntilDone(startup);
    ASSERT_TRUE(discovery.succeeded());
    // A is still not advertising, so discovery can return only B.
    ASSERT_EQ(discovery.value().size(), 1u);
    EXPECT_EQ(discovery.value().front().id, kSensorB);
    // The user closes the dialog without choosing: the start-up connect goes on from its first attempt.
    EXPECT_EQ(m_workflowSnapshots.back().operation, "startup");
    EXPECT_EQ(m_workflowSnapshots.back().reconnectState, "reconnecting");

    // A advertises again, so the resumed attempts can succeed.
    sensorA.setAdvertising(true);
    while (m_workflowSnapshots.back().operation != "idle" && m_time.elapsed() < 120s)
        m_time.advance(10ms);
    EXPECT_EQ(m_sensor->state(), "connected");
    EXPECT_TRUE(sensorA.isLinked());
    EXPECT_EQ(DeviceBindingRepository(m_store).load()->deviceId, kSensorA);
}

TEST_F(SensorScenarioTest, DeviceSearchAfterADropEndsInWaitingUserWhenTheSensorStaysAway)
{
    VirtualSensor& sensorA = addSensor(kSensorA, OutputRateCode::hz50);
    bind(kSensorA, kSensorA);
    m_workflow->initialize();
    TaskProbe<void> startup(m_workflow->startupConnect());
    runUntilDone(startup);
    ASSERT_EQ(m_sensor->state(), "connected");

    // Advertising stops before the drop, so every reconnect scan misses A.
    sensorA.setAdvertising(false);
    sensorA.dropLink();
    ASSERT_EQ(m_workflowSnapshots.back().operation, "runtime-reconnect");
    // Discovery starts while the runtime reconnect is in progress.
    TaskProbe<std::vector<DiscoveredDevice>> discovery(m_workflow->discoverDevicesForSelection());
    runUntilDone(discovery);
    ASSERT_TRUE(discovery.succeeded());

    // Advances while the workflow is still reconnecting, capped at 120 s.
    while (m_workflowSnapshots.back().reconnectState == "reconnecting" && m_time.elapsed() < 120s)
        m_time.advance(10ms);
    EXPECT_EQ(m_workflowSnapshots.back().reconnectState, "waiting-user");
    EXPECT_EQ(m_workflowSnapshots.back().message.value_or(QString()),
        "未能连接训练设备，请点击右上角设备状态重新连接或更换设备。");
    // Giving up on the reconnect keeps the binding, so the user can reconnect to the same device.
    EXPECT_TRUE(m_workflowSnapshots.back().binding.has_value());
}

TEST_F(SensorScenarioTest, SubscribersAddedAfterTheWorkflowEndOnTheCurrentSnapshot)
{
    VirtualSensor& sensorA = addSensor(kSensorA, OutputRateCode::hz50);
    bind(kSensorA, kSensorA);
    m_workflow->initialize();
    // Registered after the workflow, which re-enters the sensor service (calibration reset, scan)
    // from inside the delivery of the drop.
    std::vector<SensorSnapshot> late;
    const auto unsubscribe = m_sensor->onSnapshot([&](const SensorSnapshot& s) { late.push_back(s); });
    std::vector<ConnectionSnapshot> lateWorkflow;
    const auto unsubscribeWorkflow
        = m_workflow->onChanged([&](const ConnectionSnapshot& s) { lateWorkflow.push_back(s); });
    TaskProbe<void> startup(m_workflow->startupConnect());
    runUntilDone(startup);
    m_time.advance(1s);

    // For both the harness's early subscriber and the late one, the last snapshot seen must agree
    // with the current sensor state, comparing state and the two gameInput flags, and both
    // workflow histories must end on the current workflow snapshot.
    const auto expectCurrent = [&](const char* moment) {
        SCOPED_TRACE(moment);
        const SensorSnapshot current = m_sensor->getSnapshot();
        for (const auto* seen : {&late, &m_sensorSnapshots}) {
            ASSERT_FALSE(seen->empty());
            EXPECT_EQ(seen->back().state, current.state);
            EXPECT_EQ(seen->back().gameInput.calibrated, current.gameInput.calibrated);
            EXPECT_EQ(seen->back().gameInput.connected, current.gameInput.connected);
        }
        EXPECT_EQ(lateWorkflow.back(), m_workflow->getSnapshot());
        EXPECT_EQ(m_workflowSnapshots.back(), m_workflow->getSnapshot());
    };
    expectCurrent("connected");
    sensorA.dropLink();
    expectCurrent("right after the drop");
    // Right after the drop the sensor service is already scanning, and that state reached the late
    // subscriber even though the scan began inside the delivery of the drop.
    EXPECT_EQ(late.back().state, "scanning");
    m_time.advance(10ms);
    expectCurrent("while reconnecting");
    // Unsubscribes before the lambdas' captured vectors go out of scope.
    unsubscribe();
    unsubscribeWorkflow();
}

} // namespace
} // namespace corvanta
