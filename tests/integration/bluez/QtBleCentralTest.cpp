/*
 * Exercises QtBleCentral against the emulated bluetoothd, first with a scan through BleBridge,
 * then with a full peripheral session. The session connects, discovers services, subscribes,
 * writes both with and without response, and disconnects. Each step is awaited with the harness
 * helpers, and afterwards the emulator's record of D-Bus calls and received writes is checked.
 */
#include "BluezHarness.h"
#include "ble/BleBridge.h"
#include "ble/BleUuids.h"

#include <algorithm>

namespace corvanta {
namespace {

using testing::EmulatorControl;
using testing::TaskProbe;

const QString kSensor = QLatin1String(EmulatorControl::kSensor);

class QtBleCentralTest : public testing::BluezHarness { };

TEST_F(QtBleCentralTest, BridgeScanListsEverySensorOnTheAirAndNothingElse)
{
    // A second device besides the emulator's own sensor; the scan must list exactly these two.
    control.addDevice(QStringLiteral("F1:22:33:44:55:66"), QStringLiteral("qm-rt57 lab"));
    QtBleCentral central(testing::kTestTimeouts);
    BleBridge bridge(central, time, time);
    TaskProbe<std::vector<BleDeviceInfo>> scan(bridge.bleScan());
    ASSERT_TRUE(finish(scan));
    ASSERT_TRUE(scan.succeeded()) << scan.errorText().toStdString();
    std::vector<BleDeviceInfo> found = scan.value();
    // Sorted by id, since the scan order is not fixed; after sorting the emulator's sensor is
    // expected first.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].id, kSensor);
    EXPECT_EQ(found[0].name, QStringLiteral("QM-RT57-A1B2"));
    EXPECT_EQ(found[0].address, kSensor);
    EXPECT_EQ(found[1].id, QStringLiteral("F1:22:33:44:55:66"));
    EXPECT_EQ(found[1].name, QStringLiteral("qm-rt57 lab"));
    const QStringList calls = control.calls();
    EXPECT_TRUE(calls.contains(QStringLiteral("org.bluez.Adapter1.StartDiscovery /org/bluez/hci0")))
        << calls.join(u'\n').toStdString();
}

TEST_F(QtBleCentralTest, PeripheralConnectsDiscoversNotifiesAndWritesBothWays)
{
    QtBleCentral central(testing::kTestTimeouts);
    const auto adapters = await(central.adapters());
    ASSERT_EQ(adapters.size(), 1u);
    await(adapters.front()->startScan());
    std::shared_ptr<BlePeripheral> sensor;
    // Polls the adapter's peripheral list until the sensor appears; the wait's result is ignored
    // and the check below reports a miss.
    static_cast<void>(QTest::qWaitFor([&] {
        for (const auto& peripheral : await(adapters.front()->peripherals())) {
            if (peripheral->id() == kSensor)
                sensor = peripheral;
        }
        return sensor != nullptr;
    }));
    ASSERT_NE(sensor, nullptr);
    EXPECT_FALSE(await(sensor->isConnected()));

    await(sensor->connect());
    EXPECT_TRUE(await(sensor->isConnected()));
    await(sensor->discoverServices());
    const auto characteristics = sensor->characteristics();
    const auto find = [&characteristics](const char* uuid) {
        return *std::find_if(characteristics.begin(), characteristics.end(),
            [uuid](const BleCharacteristic& c) { return sameUuid(c.uuid, uuid); });
    };
    const BleCharacteristic notify = find(kNotifyCharacteristicUuid);
    const BleCharacteristic write = find(kWriteCharacteristicUuid);
    EXPECT_TRUE(sameUuid(notify.serviceUuid, kSensorServiceUuid));
    EXPECT_EQ(notify.properties, (BleCharacteristicProperties {.notify = true, .indicate = true}));
    EXPECT_EQ(write.properties, (BleCharacteristicProperties {.write = true, .writeWithoutResponse = true}));

    QByteArray received;
    const auto stream = sensor->notifications();
    QObject::connect(stream.get(), &BleNotificationStream::notification,
        [&received](const QString&, const QByteArray& value) { received += value; });
    await(sensor->subscribe(notify));
    const QStringList calls = control.calls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const QString& call) {
        return call.startsWith(QLatin1String("org.bluez.GattCharacteristic1.StartNotify"));
    }));
    // The battery register read (FF AA 27 64 00) is answered with a register frame for 0x64: 395 raw.
    await(sensor->write(write, QByteArray::fromHex("ffaa276400"), BleWriteType::WithResponse));
    // Waits up to two seconds each for the register frame answering the read and for a frame
    // holding the bytes 55 61.
    EXPECT_TRUE(QTest::qWaitFor(
        [&received] { return received.contains(QByteArray::fromHex("557164008b01")); }, 2000));
    EXPECT_TRUE(
        QTest::qWaitFor([&received] { return received.contains(QByteArray::fromHex("5561")); }, 2000));
    await(sensor->write(write, QByteArray::fromHex("ffaa270300"), BleWriteType::WithoutResponse));
    // A write without response only shows as done once the emulator lists it; each entry records
    // the bytes and the kind of write.
    EXPECT_TRUE(QTest::qWaitFor([this] { return control.writes(kSensor).size() == 2; }, 2000));
    EXPECT_EQ(control.writes(kSensor),
        (QStringList {QStringLiteral("FFAA276400 request"), QStringLiteral("FFAA270300 command")}));

    await(sensor->disconnect());
    // Disconnecting ends the notification stream as well as the link.
    EXPECT_TRUE(stream->isEnded());
    EXPECT_FALSE(await(sensor->isConnected()));
}

} // namespace
} // namespace corvanta
