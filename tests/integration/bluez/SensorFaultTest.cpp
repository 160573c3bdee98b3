/*
 * Runs the application's sensor service against the emulated bluetoothd and injects faults through
 * EmulatorControl. Each fault must end in a stated error text and service state, stop new frames
 * and leave a reconnect that streams again. Connect faults are set up before a connect, and link
 * faults hit a link that is already streaming. The remaining cases cover a stalled stream, late
 * signals, scans with the adapter off or missing, and picking one of two sensors. frames counts
 * distinct frames seen in snapshots, so a stall shows as an unchanged count.
 */
#include "BluezHarness.h"
#include "sensor/SensorService.h"
#include "transport/DesktopTransport.h"

#include <functional>

namespace corvanta {
namespace {

using testing::EmulatorControl;
using testing::TaskProbe;

const QString kSensor = QLatin1String(EmulatorControl::kSensor);
const QString kSetupFailed = QStringLiteral("设备初始化失败，请重试或重新连接。");

/// The application's sensor stack over the radio: sensor service, desktop transport, bridge, our
/// Qt Bluetooth central.
class SensorFaultTest : public testing::BluezHarness {
protected:
    void SetUp() override
    {
        BluezHarness::SetUp();
        // A frame counts only when a snapshot carries one that differs from the last, since
        // snapshots can repeat a frame.
        m_unsubscribe = service.onSnapshot([this](const SensorSnapshot& snapshot) {
            if (snapshot.frame && snapshot.frame != m_lastFrame) {
                m_lastFrame = snapshot.frame;
                ++frames;
            }
        });
    }

    // The callback captures this, so it is removed before the fixture goes away.
    void TearDown() override { m_unsubscribe(); }

    /// Scans until the sensor is listed, as the device page does before a first connect.
    void scanForSensor()
    {
        TaskProbe<std::vector<DiscoveredDevice>> scan(service.scan());
        ASSERT_TRUE(finish(scan)) << "scan hangs";
        ASSERT_TRUE(scan.succeeded()) << scan.errorText().toStdString();
        ASSERT_TRUE(std::any_of(scan.value().begin(), scan.value().end(),
            [](const DiscoveredDevice& device) { return device.id == kSensor; }));
    }

    /// Connects and expects the configured 50 Hz stream.
    void connectAndStream()
    {
        TaskProbe<void> connect(service.connect(kSensor));
        ASSERT_TRUE(finish(connect)) << "connect hangs";
        ASSERT_TRUE(connect.succeeded()) << connect.errorText().toStdString();
        EXPECT_EQ(service.state(), QStringLiteral("connected"));
        // The rate counts the frames of the last second.
        EXPECT_TRUE(QTest::qWaitFor([this] { return service.getSnapshot().rateHz >= 45; }, 3000))
            << "rate " << service.getSnapshot().rateHz;
    }

    /// After any fault a fresh daemon and a new scan lead to a working link again.
    void expectRecovery()
    {
        // A fresh emulator clears every injected fault before the scan and connect are tried
        // again.
        control.reset();
        // Let the daemon's signals of the reset arrive before the scan starts.
        QTest::qWait(200);
        scanForSensor();
        connectAndStream();
    }

    // The transport and the service both get the harness's real clock.
    SensorService service {std::make_unique<DesktopTransport>(
                               std::make_unique<QtBleCentral>(testing::kTestTimeouts), time, time),
        time};
    int frames = 0;

private:
    // The last frame counted, compared by value to skip repeats.
    std::optional<ImuFrame> m_lastFrame;
    SensorService::Unsubscribe m_unsubscribe;
};

struct ConnectFault {
    const char* name;
    std::function<void(EmulatorControl&)> inject;
    /// The text the connect fails with, exactly, or its beginning when `prefixOnly`.
    QString error;
    // Set for failures whose text carries varying detail after a fixed beginning.
    bool prefixOnly = false;
    /// Where the service settles: "error", or "disconnected" when the link was up and is let go of.
    const char* state = "error";
};

// Prints only the name, so gtest's output of a failing parameter stays short.
void PrintTo(const ConnectFault& fault, std::ostream* out)
{
    *out << fault.name;
}

class ConnectFaultTest : public SensorFaultTest, public ::testing::WithParamInterface<ConnectFault> { };

TEST_P(ConnectFaultTest, EndsInAClearErrorAndAWorkingReconnect)
{
    scanForSensor();
    // The fault is set after the scan, so the sensor is already known when the connect starts.
    GetParam().inject(control);
    // The daemon's signals of the fault arrive before the connect, as they would before a user acts.
    QTest::qWait(100);
    TaskProbe<void> connect(service.connect(kSensor));
    ASSERT_TRUE(finish(connect)) << "connect hangs";
    ASSERT_TRUE(connect.failed());
    if (GetParam().prefixOnly)
        EXPECT_TRUE(connect.errorText().startsWith(GetParam().error)) << connect.errorText().toStdString();
    else
        EXPECT_EQ(connect.errorText().toStdString(), GetParam().error.toStdString());
    // Waits up to one second, since the service may settle in its final state after the connect
    // task has failed.
    EXPECT_TRUE(QTest::qWaitFor([this] { return service.state() == QLatin1String(GetParam().state); }, 1000))
        << "state " << service.state().toStdString();
    // Whatever the state, the game input must not report a connected sensor.
    EXPECT_FALSE(service.getSnapshot().gameInput.connected);
    expectRecovery();
}

// Every fault here targets the emulator's own sensor.
void fault(EmulatorControl& control, const char* name, const QVariant& value)
{
    control.setFault(kSensor, QLatin1String(name), value);
}

// Faults that strike once the link is up fail setup with kSetupFailed and settle in disconnected;
// the others settle in error. The last argument names each instance after its fault.
INSTANTIATE_TEST_SUITE_P(Bluez, ConnectFaultTest,
    ::testing::Values(
        ConnectFault {"ConnectFailed",
            [](auto& c) { fault(c, "connect-error", QStringLiteral("org.bluez.Error.Failed")); },
            QStringLiteral("Connecting failed: "), true},
        ConnectFault {"ConnectInProgress",
            [](auto& c) { fault(c, "connect-error", QStringLiteral("org.bluez.Error.InProgress")); },
            QStringLiteral("Connecting failed: "), true},
        ConnectFault {"ConnectNotReady",
            [](auto& c) { fault(c, "connect-error", QStringLiteral("org.bluez.Error.NotReady")); },
            QStringLiteral("Connecting failed: "), true},
        ConnectFault {"OutOfReach", [](auto& c) { fault(c, "unreachable", true); },
            QStringLiteral("Connecting failed: "), true},
        ConnectFault {"GoneBetweenScanAndConnect", [](auto& c) { c.vanish(kSensor); },
            QStringLiteral("Connecting failed: "), true},
        ConnectFault {
            "AdapterOff", [](auto& c) { c.setPowered(false); }, QStringLiteral("Connecting failed: "), true},
        ConnectFault {"ServicesNeverResolved", [](auto& c) { fault(c, "services-resolve", false); },
            QStringLiteral("Connection timed out")},
        ConnectFault {"ServiceMissing", [](auto& c) { fault(c, "missing-service", true); },
            QStringLiteral("目标设备不存在 FFE5 Service，可能不是兼容的 QM-RT57")},
        ConnectFault {"NotifyCharacteristicMissing",
            [](auto& c) {
                // Hides the notify characteristic, which the expected text names by its short form
                // FFE4.
                fault(c, "hidden-characteristic", QStringLiteral("0000ffe4-0000-1000-8000-00805f9a34fb"));
            },
            QStringLiteral("未找到 FFE4 Notify Characteristic")},
        ConnectFault {"StartNotifyFails",
            [](auto& c) { fault(c, "start-notify-error", QStringLiteral("org.bluez.Error.Failed")); },
            QStringLiteral("Subscribing failed: the device refused the descriptor write")},
        ConnectFault {"WriteCharacteristicMissing",
            [](auto& c) {
                // Hides the write characteristic; the link is already up, so this fails setup
                // rather than discovery.
                fault(c, "hidden-characteristic", QStringLiteral("0000ffe9-0000-1000-8000-00805f9a34fb"));
            },
            kSetupFailed, false, "disconnected"},
        ConnectFault {"WritesRefused", [](auto& c) { fault(c, "writes-refused", true); }, kSetupFailed, false,
            "disconnected"},
        ConnectFault {"RegisterReadsUnanswered", [](auto& c) { fault(c, "register-read-unanswered", true); },
            kSetupFailed, false, "disconnected"},
        ConnectFault {"AdapterRemoved", [](auto& c) { c.setAdapterPresent(false); },
            QStringLiteral("Cannot find valid Bluetooth adapter.")}),
    [](const ::testing::TestParamInfo<ConnectFault>& param) { return std::string(param.param.name); });

struct LinkFault {
    const char* name;
    std::function<void(EmulatorControl&)> inject;
    /// The state the service settles in.
    QString state;
};

void PrintTo(const LinkFault& fault, std::ostream* out)
{
    *out << fault.name;
}

class LinkFaultTest : public SensorFaultTest, public ::testing::WithParamInterface<LinkFault> { };

TEST_P(LinkFaultTest, EndsTheStreamCleanlyAndReconnects)
{
    scanForSensor();
    connectAndStream();
    GetParam().inject(control);
    // Up to three seconds for the service to notice the fault and settle.
    EXPECT_TRUE(QTest::qWaitFor([this] { return service.state() == GetParam().state; }, 3000))
        << "state " << service.state().toStdString();
    EXPECT_FALSE(service.getSnapshot().gameInput.connected);
    // Nothing arrives from a link that is gone.
    const int settled = frames;
    QTest::qWait(300);
    EXPECT_EQ(frames, settled);
    expectRecovery();
}

INSTANTIATE_TEST_SUITE_P(Bluez, LinkFaultTest,
    ::testing::Values(
        LinkFault {"LinkDropped", [](auto& c) { c.dropLink(kSensor); }, QStringLiteral("disconnected")},
        LinkFault {
            "AdapterSwitchedOff", [](auto& c) { c.setPowered(false); }, QStringLiteral("disconnected")},
        LinkFault {
            "AdapterRemoved", [](auto& c) { c.setAdapterPresent(false); }, QStringLiteral("disconnected")},
        LinkFault {"DeviceForgotten", [](auto& c) { c.vanish(kSensor); }, QStringLiteral("disconnected")}),
    [](const ::testing::TestParamInfo<LinkFault>& param) { return std::string(param.param.name); });

TEST_F(SensorFaultTest, StalledNotificationsLeaveTheLinkToTheUserAndReconnectWorks)
{
    scanForSensor();
    connectAndStream();
    fault(control, "notifications-stop", true);
    // Lets frames already in flight arrive before the count is taken.
    QTest::qWait(200);
    const int stalled = frames;
    QTest::qWait(500);
    EXPECT_EQ(frames, stalled);
    // The link itself is up: nothing tells the service that the sensor went quiet.
    EXPECT_EQ(service.state(), QStringLiteral("connected"));
    // Only the user's disconnect leaves the connected state; the service is not expected to end a
    // quiet link by itself.
    TaskProbe<void> disconnect(service.disconnect());
    ASSERT_TRUE(finish(disconnect));
    EXPECT_EQ(service.state(), QStringLiteral("disconnected"));
    expectRecovery();
}

TEST_F(SensorFaultTest, LateSignalsAfterADisconnectChangeNothing)
{
    scanForSensor();
    connectAndStream();
    TaskProbe<void> disconnect(service.disconnect());
    ASSERT_TRUE(finish(disconnect));
    const int before = frames;
    // Sends property changes for the sensor after it was let go; they must neither bring frames
    // nor revive the state.
    control.sendStaleChanges(kSensor);
    QTest::qWait(300);
    EXPECT_EQ(frames, before);
    EXPECT_EQ(service.state(), QStringLiteral("disconnected"));
    expectRecovery();
}

TEST_F(SensorFaultTest, ScanSurvivesTheAdapterSwitchingOffAndFindsTheSensorOnceItIsBack)
{
    TaskProbe<std::vector<DiscoveredDevice>> scan(service.scan());
    // The adapter goes off 30 ms into the scan; the scan must finish, whatever its result, rather
    // than hang.
    QTest::qWait(30);
    control.setPowered(false);
    ASSERT_TRUE(finish(scan)) << "scan hangs";
    // With power back, a new scan must find the sensor and a connect must stream.
    control.setPowered(true);
    scanForSensor();
    connectAndStream();
}

TEST_F(SensorFaultTest, ScanWithoutAdapterNamesTheMissingAdapter)
{
    control.setAdapterPresent(false);
    TaskProbe<std::vector<DiscoveredDevice>> scan(service.scan());
    ASSERT_TRUE(finish(scan));
    // The missing adapter is named in the scan's error text.
    EXPECT_EQ(scan.errorText(), QStringLiteral("未找到可用的 Bluetooth 适配器"));
    control.setAdapterPresent(true);
    scanForSensor();
}

TEST_F(SensorFaultTest, TwoSensorsOnTheAirAreBothListedAndTheChosenOneConnects)
{
    control.addDevice(QStringLiteral("F1:22:33:44:55:66"), QStringLiteral("QM-RT57-5566"));
    TaskProbe<std::vector<DiscoveredDevice>> scan(service.scan());
    ASSERT_TRUE(finish(scan));
    ASSERT_TRUE(scan.succeeded()) << scan.errorText().toStdString();
    EXPECT_EQ(scan.value().size(), 2u);
    // Connects to the second sensor, not the emulator's default one.
    TaskProbe<void> connect(service.connect(QStringLiteral("F1:22:33:44:55:66")));
    ASSERT_TRUE(finish(connect));
    ASSERT_TRUE(connect.succeeded()) << connect.errorText().toStdString();
    // Setup writes reach only the chosen device; the other sensor receives none.
    EXPECT_FALSE(control.writes(QStringLiteral("F1:22:33:44:55:66")).isEmpty());
    EXPECT_TRUE(control.writes(kSensor).isEmpty());
}

} // namespace
} // namespace corvanta
