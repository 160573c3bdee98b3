/*
 * Checks that UnsupportedTransport fails each device operation with the Unsupported error, which
 * counts as user-actionable, while its other members do nothing and never call back. Also checks
 * that createSensorTransport picks the transport type by host, and that desktop demo mode finds
 * one virtual sensor and streams data driven by virtual time.
 */
#include "transport/UnsupportedTransport.h"

#include "SensorTransportError.h"
#include "TaskProbe.h"
#include "time/VirtualTime.h"
#include "transport/DesktopTransport.h"
#include "transport/SensorTransportFactory.h"
#include "virtual/LiveMotion.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace corvanta {
namespace {

using testing::TaskProbe;

TEST(UnsupportedTransportTest, RejectsDeviceOperationsWithUnsupportedAndIgnoresTheRest)
{
    UnsupportedTransport transport;
    bool called = false;
    // Each subscription's returned unsubscribe is called at once.
    transport.onData([&](const SensorDataEvent&) { called = true; })();
    transport.onStateChanged([&](const QString&) { called = true; })();
    // Errors are read without advancing time, so these operations must fail before suspending.
    TaskProbe<std::vector<DiscoveredDevice>> scan(transport.scan());
    TaskProbe<void> connect(transport.connect(QStringLiteral("x")));
    TaskProbe<void> write(transport.write({0x01}));
    for (const auto& error : {scan.error(), connect.error(), write.error()}) {
        EXPECT_EQ(classifyBleError(error).code(), SensorTransportErrorCode::Unsupported);
        EXPECT_EQ(errorMessage(error), UnsupportedTransport::kUnsupportedMessage);
        EXPECT_TRUE(isUserActionable(error));
    }
    // Unlike scan, connect and write, disconnect completes successfully.
    TaskProbe<void> disconnect(transport.disconnect());
    EXPECT_TRUE(disconnect.succeeded());
    transport.dispose();
    EXPECT_FALSE(called);
}

TEST(SensorTransportFactoryTest, ChoosesTheTransportByHost)
{
    VirtualTime time;
    // Only the type is checked; the factory takes the virtual time twice.
    EXPECT_NE(dynamic_cast<UnsupportedTransport*>(
                  createSensorTransport({.host = SensorHost::Unsupported}, time, time).get()),
        nullptr);
    // Without a plugin from the host, Android builds its own over the Qt Bluetooth central.
    const auto android = createSensorTransport({.host = SensorHost::Android}, time, time);
    EXPECT_EQ(dynamic_cast<UnsupportedTransport*>(android.get()), nullptr);
    // Neither the fallback nor the desktop type, so a separate Android transport was built.
    EXPECT_EQ(dynamic_cast<DesktopTransport*>(android.get()), nullptr);
}

TEST(SensorTransportFactoryTest, DemoModeFindsOnlyTheVirtualSensorAndStreamsItsLiveTilt)
{
    VirtualTime time;
    auto motion = std::make_shared<LiveMotion>(0.0);
    auto transport = createSensorTransport(
        {.host = SensorHost::Desktop, .demo = true, .demoMotion = motion}, time, time);
    ASSERT_NE(dynamic_cast<DesktopTransport*>(transport.get()), nullptr);
    std::vector<SensorDataEvent> events;
    transport->onData([&](const SensorDataEvent& event) { events.push_back(event); });

    TaskProbe<std::vector<DiscoveredDevice>> scan(transport->scan());
    // The demo scan only completes after virtual time passes; 3 s is enough.
    time.advance(3s);
    ASSERT_TRUE(scan.succeeded()) << scan.errorText().toStdString();
    ASSERT_EQ(scan.value().size(), 1u);
    EXPECT_EQ(scan.value().front().name, QStringLiteral("QM-RT57-A1B2"));

    TaskProbe<void> connect(transport->connect(scan.value().front().id));
    time.advance(1s);
    ASSERT_TRUE(connect.succeeded()) << connect.errorText().toStdString();
    motion->setTargetTilt(10.0, 0.0);
    events.clear();
    // The tilt target is set first and events are cleared, so only the ten expected for this one
    // virtual second are counted.
    time.advance(1s);
    EXPECT_EQ(events.size(), 10u);
}

} // namespace
} // namespace corvanta
