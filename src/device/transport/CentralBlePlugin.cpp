/*
 * Adapts a BleCentral to the BlePlugin interface: the first adapter the central lists serves
 * scanning and device lookup, and each connected peripheral is kept in m_links under its device
 * id, together with the Qt connections to its notification stream. Scanning runs as a polling
 * coroutine that re-reads the adapter's peripheral list every kScanPollInterval and stops once
 * m_scanGeneration moves on. A device must go through connect before getServices,
 * startNotifications, write or disconnect, because each of these finds it through requireLink,
 * which throws otherwise. pollScan, connect and startNotifications keep their own copy of m_alive
 * and check it after suspending, so they return without touching members once the plugin has been
 * destroyed.
 */
#include "transport/CentralBlePlugin.h"

#include "BleError.h"
#include "ble/BleUuids.h"

#include <algorithm>
#include <set>

namespace corvanta {

CentralBlePlugin::CentralBlePlugin(BleCentral& central, Delay& delay)
    : m_central(central)
    , m_delay(delay)
    , m_alive(std::make_shared<bool>(true))
{
}

// Clearing the shared flag tells suspended coroutines that the plugin is gone, and dropping both
// connections of every link stops the host's disconnect and notification callbacks from being
// called afterwards.
CentralBlePlugin::~CentralBlePlugin()
{
    *m_alive = false;
    for (auto& [id, link] : m_links) {
        QObject::disconnect(link.ended);
        QObject::disconnect(link.notifications);
    }
}

void CentralBlePlugin::reportBluetoothEnabled(bool enabled)
{
    // Does nothing when no listener is registered, including after stopEnabledNotifications.
    if (m_enabledCallback)
        m_enabledCallback(enabled);
}

// The flag is ignored; initialization only checks that an adapter exists, and adapter() throws
// BleError when the central lists none.
QCoro::Task<> CentralBlePlugin::initialize(bool)
{
    // Location is never derived from scans; the platform permissions come with the package.
    co_await adapter();
}

QCoro::Task<bool> CentralBlePlugin::isEnabled()
{
    const auto adapters = co_await m_central.adapters();
    // Reports false here, where adapter() would throw.
    if (adapters.empty())
        co_return false;
    const std::shared_ptr<BleAdapter> preferred = adapters.front();
    co_return co_await preferred->isPoweredOn();
}

QCoro::Task<> CentralBlePlugin::startEnabledNotifications(std::function<void(bool)> callback)
{
    // Only one listener is held; a later call replaces the earlier one.
    m_enabledCallback = std::move(callback);
    co_return;
}

QCoro::Task<> CentralBlePlugin::stopEnabledNotifications()
{
    m_enabledCallback = nullptr;
    co_return;
}

QCoro::Task<> CentralBlePlugin::requestLEScan(
    bool allowDuplicates, std::function<void(const BlePluginScanResult&)> callback)
{
    const std::shared_ptr<BleAdapter> scanning = co_await adapter();
    co_await scanning->startScan();
    // Incrementing the generation before polling ends any earlier poll loop at its next check, so
    // two scans never report at once; the poll task is not awaited, so this returns once the
    // central's scan has started.
    pollScan(++m_scanGeneration, scanning, allowDuplicates, std::move(callback));
}

QCoro::Task<> CentralBlePlugin::stopLEScan()
{
    // The central's scan keeps running underneath, as it does for the desktop bridge; only the
    // reporting stops.
    ++m_scanGeneration;
    co_return;
}

QCoro::Task<> CentralBlePlugin::pollScan(std::uint64_t generation, std::shared_ptr<BleAdapter> scanning,
    bool allowDuplicates, std::function<void(const BlePluginScanResult&)> callback)
{
    const auto alive = m_alive;
    // Ids already reported by this scan, used only when duplicates are not allowed.
    std::set<QString> reported;
    while (*alive && generation == m_scanGeneration) {
        const auto peripherals = co_await scanning->peripherals();
        for (const auto& peripheral : peripherals) {
            // Re-checked after every suspension, since a stop, a new scan or destruction can
            // happen while awaiting.
            if (!*alive || generation != m_scanGeneration)
                co_return;
            // With duplicates off, a device listed on every poll is reported once; with them on,
            // it is reported again every 200 ms poll for as long as the adapter lists it.
            if (!allowDuplicates && reported.contains(peripheral->id()))
                continue;
            const auto properties = co_await peripheral->properties();
            if (!*alive || generation != m_scanGeneration)
                co_return;
            reported.insert(peripheral->id());
            // The name comes from the peripheral's properties when it has any; the third field is
            // always left empty here.
            callback({peripheral->id(), properties ? properties->localName : std::nullopt, std::nullopt});
        }
        co_await m_delay.wait(kScanPollInterval);
    }
}

QCoro::Task<> CentralBlePlugin::connect(QString deviceId, std::function<void(const QString&)> onDisconnect)
{
    const auto alive = m_alive;
    const std::shared_ptr<BleAdapter> scanning = co_await adapter();
    const auto peripherals = co_await scanning->peripherals();
    // The device is looked up only among the peripherals the adapter currently lists, by exact id.
    const auto found = std::find_if(peripherals.begin(), peripherals.end(),
        [&](const auto& peripheral) { return peripheral->id() == deviceId; });
    if (found == peripherals.end())
        throw BleError(QStringLiteral("Device not found: %1").arg(deviceId));
    const std::shared_ptr<BlePeripheral> peripheral = *found;
    // Connects only when the peripheral is not already connected, so calling connect on a live
    // link does not reconnect it.
    if (!co_await peripheral->isConnected())
        co_await peripheral->connect();
    if (!*alive)
        co_return;
    // operator[] creates the entry on the first connect; a repeat connect reuses it and drops both
    // old connections, so an earlier startNotifications must be repeated.
    Link& link = m_links[deviceId];
    QObject::disconnect(link.ended);
    QObject::disconnect(link.notifications);
    link.peripheral = peripheral;
    const auto stream = peripheral->notifications();
    // The host's disconnect callback runs when the peripheral's notification stream signals that
    // it has ended.
    link.ended = QObject::connect(
        stream.get(), &BleNotificationStream::ended, [onDisconnect, deviceId] { onDisconnect(deviceId); });
}

QCoro::Task<std::vector<BlePluginService>> CentralBlePlugin::getServices(QString deviceId)
{
    const std::shared_ptr<BlePeripheral> peripheral = requireLink(deviceId).peripheral;
    // Services are discovered before the characteristic list is read.
    co_await discoverServicesOnce(peripheral);
    std::vector<BlePluginService> services;
    // Characteristics are grouped by service in first-seen order, comparing case-insensitively;
    // for example (S1,a), (s1,b), (S2,c) give S1 with a and b, then S2 with c.
    for (const BleCharacteristic& characteristic : peripheral->characteristics()) {
        auto service = std::find_if(services.begin(), services.end(), [&](const auto& s) {
            return s.uuid.compare(characteristic.serviceUuid, Qt::CaseInsensitive) == 0;
        });
        if (service == services.end())
            service = services.insert(services.end(), BlePluginService {characteristic.serviceUuid, {}});
        service->characteristics.push_back({characteristic.uuid, characteristic.properties});
    }
    co_return services;
}

QCoro::Task<> CentralBlePlugin::startNotifications(QString deviceId, QString service, QString characteristic,
    std::function<void(const QByteArray&)> callback)
{
    const auto alive = m_alive;
    // The characteristic is resolved before subscribing, so an unknown one throws without any
    // subscription.
    const BleCharacteristic target = requireCharacteristic(requireLink(deviceId), service, characteristic);
    const std::shared_ptr<BlePeripheral> peripheral = requireLink(deviceId).peripheral;
    co_await peripheral->subscribe(target);
    if (!*alive)
        co_return;
    Link& link = requireLink(deviceId);
    // A device has one notification connection, so starting notifications on a second
    // characteristic replaces the first callback.
    QObject::disconnect(link.notifications);
    link.notifications
        = QObject::connect(peripheral->notifications().get(), &BleNotificationStream::notification,
            [callback, characteristic](const QString& uuid, const QByteArray& value) {
                // Only the characteristic UUID is compared, ignoring case; the service is not
                // checked here.
                if (uuid.compare(characteristic, Qt::CaseInsensitive) == 0)
                    callback(value);
            });
}

QCoro::Task<> CentralBlePlugin::stopNotifications(QString deviceId, QString, QString)
{
    // The service and characteristic are ignored; the device's single forwarding connection is
    // dropped, and no unsubscribe is sent to the peripheral.
    QObject::disconnect(requireLink(deviceId).notifications);
    co_return;
}

QCoro::Task<> CentralBlePlugin::write(
    QString deviceId, QString service, QString characteristic, QByteArray value)
{
    co_await writeValue(deviceId, service, characteristic, value, BleWriteType::WithResponse);
}

QCoro::Task<> CentralBlePlugin::writeWithoutResponse(
    QString deviceId, QString service, QString characteristic, QByteArray value)
{
    co_await writeValue(deviceId, service, characteristic, value, BleWriteType::WithoutResponse);
}

QCoro::Task<> CentralBlePlugin::disconnect(QString deviceId)
{
    const std::shared_ptr<BlePeripheral> peripheral = requireLink(deviceId).peripheral;
    // The link entry and its connections stay in m_links, so requireLink still finds the device
    // after this.
    co_await peripheral->disconnect();
}

QCoro::Task<std::shared_ptr<BleAdapter>> CentralBlePlugin::adapter()
{
    const auto adapters = co_await m_central.adapters();
    if (adapters.empty())
        throw BleError(QStringLiteral("Bluetooth adapter not enabled"));
    co_return adapters.front();
}

QCoro::Task<> CentralBlePlugin::writeValue(
    QString deviceId, QString service, QString characteristic, QByteArray value, BleWriteType type)
{
    const Link& link = requireLink(deviceId);
    const BleCharacteristic target = requireCharacteristic(link, service, characteristic);
    const std::shared_ptr<BlePeripheral> peripheral = link.peripheral;
    co_await peripheral->write(target, value, type);
}

// Throws for an unknown id and for an entry that has no peripheral.
CentralBlePlugin::Link& CentralBlePlugin::requireLink(const QString& deviceId)
{
    const auto found = m_links.find(deviceId);
    if (found == m_links.end() || !found->second.peripheral)
        throw BleError(QStringLiteral("Device not connected: %1").arg(deviceId));
    return found->second;
}

BleCharacteristic CentralBlePlugin::requireCharacteristic(
    const Link& link, const QString& service, const QString& characteristic)
{
    // Both UUIDs must match, ignoring case, and the first match is returned by value.
    for (const BleCharacteristic& candidate : link.peripheral->characteristics()) {
        if (candidate.uuid.compare(characteristic, Qt::CaseInsensitive) == 0
            && candidate.serviceUuid.compare(service, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    throw BleError(QStringLiteral("Characteristic not found: %1").arg(characteristic));
}

} // namespace corvanta
