/*
 * Tests DesktopTransport as a layer over the BleBridge of BridgeHarness. Scan results pass through
 * with their address. Bridge events reach the transport's onData and onStateChanged listeners only
 * after a scan or connect through the transport has installed them, and dispose stops that flow.
 * Bridge failures surface as BleError with plain text that is not user actionable. A transport
 * built with a null bridge fails every command with kNoDesktopHostMessage.
 */
#include "transport/DesktopTransport.h"

#include "BleError.h"
#include "BridgeHarness.h"
#include "SensorTransportError.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace corvanta {
namespace {

using testing::TaskProbe;

const QString kSensor = QStringLiteral("C4:7F:51:A1:B2:01");

class DesktopTransportTest : public testing::BridgeHarness {
protected:
    DesktopTransportTest()
    {
        // Registered directly on the central, not through addSensor, with only an id and an
        // address.
        central.addDevice({.id = kSensor, .address = QStringLiteral("C4:7F:51:A1:B2:01")});
        transport.onData([this](const SensorDataEvent& event) { events.push_back(event); });
        transport.onStateChanged([this](const QString& state) { words.push_back(state); });
    }

    DesktopTransport transport {&bridge};
    std::vector<SensorDataEvent> events;
    std::vector<QString> words;
};

TEST_F(DesktopTransportTest, ScanPassesTheBridgeResultThroughWithAddress)
{
    TaskProbe<std::vector<DiscoveredDevice>> scan(transport.scan());
    runUntilDone(scan);
    ASSERT_TRUE(scan.succeeded());
    EXPECT_EQ(scan.value(),
        (std::vector<DiscoveredDevice> {
            {kSensor, QStringLiteral("QM-RT57-A1B2"), QStringLiteral("C4:7F:51:A1:B2:01")}}));
    // A scan through the transport reports a state word when it starts and when it ends.
    EXPECT_EQ(words, (std::vector<QString> {QStringLiteral("scanning"), QStringLiteral("idle")}));
}

TEST_F(DesktopTransportTest, EventsFlowOnlyOnceAScanOrConnectInstalledTheListeners)
{
    // The bridge used directly: its events do not reach the transport's listeners yet.
    connectTo(kSensor);
    // Half a second of streaming over a link the bridge made on its own; none of it may reach the
    // transport's listeners.
    time.advance(500ms);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(words.empty());
    EXPECT_FALSE(transport.listenersReady());

    // Connecting through the transport installs the listeners, even though the bridge is already
    // linked by connectTo.
    TaskProbe<void> connect(transport.connect(kSensor));
    runUntilDone(connect);
    ASSERT_TRUE(connect.succeeded());
    EXPECT_EQ(words.back(), QStringLiteral("connected"));
    events.clear();
    time.advance(500ms);
    // Five events in 500 ms, the same ten-per-second rate the Android transport test expects.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events.back().data, data.back().data);
    // The bridge's integer millisecond timestamp arrives in the event as a double.
    EXPECT_EQ(events.back().timestamp, static_cast<double>(data.back().timestampMs));

    // After dispose no further events reach the listeners.
    transport.dispose();
    events.clear();
    time.advance(500ms);
    EXPECT_TRUE(events.empty());
}

TEST_F(DesktopTransportTest, BridgeFailuresArePlainTextsAndTransient)
{
    // Writing with no connection fails inside the bridge itself.
    TaskProbe<void> write(transport.write({0xFF, 0xAA, 0x27, 0x64, 0x00}));
    runUntilDone(write);
    EXPECT_THROW(write.rethrow(), BleError);
    EXPECT_EQ(write.errorText(), QStringLiteral("QM-RT57 尚未连接"));
    // Not user actionable, unlike the Bluetooth-off error in the Android transport test.
    EXPECT_FALSE(isUserActionable(write.error()));

    // disconnect does not install the listeners: its "disconnected" is not seen here.
    TaskProbe<void> disconnect(transport.disconnect());
    runUntilDone(disconnect);
    EXPECT_TRUE(disconnect.succeeded());
    EXPECT_TRUE(words.empty());
}

TEST_F(DesktopTransportTest, WithoutABridgeEveryCommandFailsWithTheDesktopHostMessage)
{
    // No time is advanced below, so each command must return a task that has already failed.
    DesktopTransport orphan(nullptr);
    TaskProbe<std::vector<DiscoveredDevice>> scan(orphan.scan());
    TaskProbe<void> connect(orphan.connect(kSensor));
    TaskProbe<void> disconnect(orphan.disconnect());
    TaskProbe<void> write(orphan.write({0x01}));
    for (const auto& error : {scan.error(), connect.error(), disconnect.error(), write.error()}) {
        ASSERT_TRUE(error);
        EXPECT_EQ(errorMessage(error), DesktopTransport::kNoDesktopHostMessage);
        EXPECT_FALSE(isUserActionable(error));
    }
}

} // namespace
} // namespace corvanta
