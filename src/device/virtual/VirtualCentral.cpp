/*
 * Simulates a BLE central over the VirtualSensor objects it owns. adapters() hands out one shared
 * Adapter whose scan collects a Peripheral handle for each advertising device and keeps it. Each
 * handle forwards connection, discovery, subscription and writes to its sensor through a weak
 * pointer, adding the waits a real link shows. Discovery results are tied to the sensor's link
 * count, so after every new connection a handle must discover services again before
 * characteristics() lists anything.
 */
#include "virtual/VirtualCentral.h"

#include "BleError.h"
#include "virtual/MotionSource.h"

#include <QPointer>

#include <algorithm>

namespace corvanta {

namespace {

// Service discovery and subscription take a moment on a real link; keep their order observable.
constexpr std::chrono::milliseconds kDiscoveryTime {80};
constexpr std::chrono::milliseconds kSubscribeTime {30};
// Qt's own wait for a discovery that never reports back (QtBleCentral::Timeouts::discovery).
constexpr std::chrono::milliseconds kDiscoveryTimeout {10000};

} // namespace

// A peripheral handle of the virtual adapter. It only refers to its device weakly: devices live as
// long as the central, handles may be kept longer by their users.
class VirtualCentral::Peripheral final : public BlePeripheral {
public:
    // The id is copied so id() still answers after the sensor is deleted; the other GATT calls go
    // through sensor() and throw then.
    Peripheral(VirtualSensor& sensor, Delay& delay)
        : m_sensor(&sensor)
        , m_id(sensor.config().id)
        , m_delay(delay)
    {
    }

    [[nodiscard]] QString id() const override { return m_id; }

    QCoro::Task<std::optional<BlePeripheralProperties>> properties() override
    {
        VirtualSensor& device = sensor();
        if (!device.config().hasProperties)
            co_return std::nullopt;
        co_return BlePeripheralProperties {device.config().name, device.config().address};
    }

    QCoro::Task<bool> isConnected() override { co_return sensor().isLinked(); }

    QCoro::Task<> connect() override
    {
        co_await sensor().acceptConnection();
        // Reset after every connect, even one to a link that was already up, so the next
        // discoverServices() runs instead of hitting the repeated-discovery timeout.
        m_discoveredLink = -1;
    }

    QCoro::Task<> disconnect() override
    {
        sensor().closeConnection();
        co_return;
    }

    // m_discoveredLink holds the link count at which discovery last succeeded. Example: connecting
    // makes the count 1 and a first discovery stores 1; a second one on that link waits ten
    // seconds and throws, and since it reset the mark to -1, a third succeeds.
    QCoro::Task<> discoverServices() override
    {
        QPointer<VirtualSensor> device(&sensor());
        if (m_discoveredLink == device->linkCount()) {
            // As Qt does: asking a link that already discovered its services to discover again drops
            // the service objects and never reports back.
            m_discoveredLink = -1;
            co_await m_delay.wait(kDiscoveryTimeout);
            throw BleError(QStringLiteral("Service discovery timed out"));
        }
        co_await m_delay.wait(kDiscoveryTime);
        if (!device || !device->isLinked())
            throw BleError(QStringLiteral("Service discovery failed: device disconnected"));
        m_discoveredLink = device->linkCount();
    }

    // Empty until discovery has succeeded on the sensor's current link; a reconnect raises
    // linkCount and hides the old results.
    [[nodiscard]] std::vector<BleCharacteristic> characteristics() const override
    {
        if (!m_sensor || m_discoveredLink != m_sensor->linkCount())
            return {};
        return m_sensor->gattCharacteristics();
    }

    QCoro::Task<> subscribe(BleCharacteristic characteristic) override
    {
        QPointer<VirtualSensor> device(&sensor());
        // Only the device's existence is checked here; startNotifications throws by itself when
        // the link is down.
        co_await m_delay.wait(kSubscribeTime);
        if (!device)
            throw BleError(QStringLiteral("Not connected"));
        device->startNotifications(characteristic);
    }

    std::shared_ptr<BleNotificationStream> notifications() override { return sensor().stream(); }

    QCoro::Task<> write(BleCharacteristic characteristic, QByteArray data, BleWriteType type) override
    {
        // Only unacknowledged writes are checked here; the sensor rejects characteristics that
        // have no write property at all.
        if (type == BleWriteType::WithoutResponse && !characteristic.properties.writeWithoutResponse)
            throw BleError(QStringLiteral("Write without response not permitted"));
        sensor().receiveWrite(characteristic, data);
        co_return;
    }

private:
    VirtualSensor& sensor() const
    {
        if (!m_sensor)
            throw BleError(QStringLiteral("Device no longer available"));
        return *m_sensor;
    }

    QPointer<VirtualSensor> m_sensor;
    QString m_id;
    Delay& m_delay;
    int m_discoveredLink = -1;
};

class VirtualCentral::Adapter final : public BleAdapter {
public:
    Adapter(VirtualCentral& central)
        : m_central(central)
    {
    }

    QCoro::Task<bool> isPoweredOn() override { co_return m_central.m_adapterPoweredOn; }

    QCoro::Task<> startScan() override
    {
        if (!m_central.m_adapterPoweredOn)
            throw BleError(QStringLiteral("Bluetooth adapter is powered off"));
        // Only the first start is recorded and the scan never stops, so later calls keep the
        // original start time.
        if (!m_scanStartedMs)
            m_scanStartedMs = m_central.m_clock.monotonicMs();
        co_return;
    }

    QCoro::Task<std::vector<std::shared_ptr<BlePeripheral>>> peripherals() override
    {
        collectHeard();
        co_return std::vector<std::shared_ptr<BlePeripheral>>(m_seen.begin(), m_seen.end());
    }

private:
    void collectHeard()
    {
        if (!m_scanStartedMs)
            return;
        const double now = m_central.m_clock.monotonicMs();
        for (const auto& device : m_central.m_devices) {
            if (!device->isAdvertising())
                continue;
            // A device is heard discoveryDelay after the later of the scan start and its own
            // advertising start. Example: scan started at 1000 ms, device advertising since 0,
            // delay 200 ms: heard from 1200 ms; a device that starts advertising at 1500 ms is
            // heard from 1700 ms.
            const double heardAt = std::max(*m_scanStartedMs, device->advertisingSinceMs())
                + static_cast<double>(device->config().discoveryDelay.count());
            if (now < heardAt)
                continue;
            // A handle stays listed after its device stops advertising, and one id never gets a
            // second handle.
            const bool known = std::any_of(m_seen.begin(), m_seen.end(),
                [&](const auto& peripheral) { return peripheral->id() == device->config().id; });
            if (!known)
                m_seen.push_back(std::make_shared<Peripheral>(*device, m_central.m_delay));
        }
    }

    VirtualCentral& m_central;
    std::optional<double> m_scanStartedMs;
    std::vector<std::shared_ptr<Peripheral>> m_seen;
};

VirtualCentral::VirtualCentral(Delay& delay, Clock& clock)
    : m_delay(delay)
    , m_clock(clock)
    , m_adapter(std::make_shared<Adapter>(*this))
{
}

VirtualCentral::~VirtualCentral() = default;

// Devices are held by unique_ptr, so the returned reference stays valid as the vector grows.
VirtualSensor& VirtualCentral::addDevice(VirtualSensorConfig config)
{
    m_devices.push_back(std::make_unique<VirtualSensor>(std::move(config), m_delay, m_clock));
    return *m_devices.back();
}

VirtualSensor* VirtualCentral::device(const QString& id) const
{
    for (const auto& device : m_devices) {
        if (device->config().id == id)
            return device.get();
    }
    return nullptr;
}

void VirtualCentral::setAdapterPresent(bool present)
{
    m_adapterPresent = present;
}

void VirtualCentral::setAdapterPoweredOn(bool poweredOn)
{
    m_adapterPoweredOn = poweredOn;
}

void VirtualCentral::setAdapterListError(std::optional<QString> error)
{
    m_adapterListError = std::move(error);
}

// A list error takes precedence over a missing adapter. The same Adapter is returned each time, so
// the scan start and seen peripherals persist between calls.
QCoro::Task<std::vector<std::shared_ptr<BleAdapter>>> VirtualCentral::adapters()
{
    if (m_adapterListError)
        throw BleError(*m_adapterListError);
    if (!m_adapterPresent)
        co_return {};
    co_return {m_adapter};
}

std::unique_ptr<VirtualCentral> VirtualCentral::createDemo(
    Delay& delay, Clock& clock, std::shared_ptr<MotionSource> motion)
{
    auto central = std::make_unique<VirtualCentral>(delay, clock);
    // This device keeps the default config apart from its id, so it is a named sensor with
    // properties; the two below are non-sensors, the first one nameless.
    VirtualSensor& sensor = central->addDevice({.id = QLatin1String(kDemoSensorId)});
    sensor.setMotionSource(std::move(motion));
    central->addDevice({.id = QStringLiteral("5A:10:22:33:44:55"),
        .name = std::nullopt,
        .address = QStringLiteral("5A:10:22:33:44:55"),
        .isSensor = false});
    central->addDevice({.id = QStringLiteral("D0:03:4B:12:9E:40"),
        .name = QStringLiteral("TH-Sense 21"),
        .address = QStringLiteral("D0:03:4B:12:9E:40"),
        .isSensor = false});
    return central;
}

} // namespace corvanta
