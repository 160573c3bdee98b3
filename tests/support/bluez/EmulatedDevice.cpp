/*
 * Presents one VirtualSensor as a BlueZ device through the shared BluezObjects tree. appear adds
 * the Device1 object. The connect coroutine waits for the sensor link and then builds the service,
 * characteristic and descriptor objects under the device path. When the sensor reports the link
 * gone, linkChanged clears those objects and the Connected state. The GATT calls find their target
 * in m_characteristics, which addGattObjects fills, so they fail as unknown objects while no link
 * is up. DaemonFaults are read at each call, so changing them affects only the calls that come
 * after.
 */
#include "EmulatedDevice.h"

#include "BleError.h"
#include "ble/BleUuids.h"

#include <QDBusObjectPath>

namespace corvanta::bluez {

namespace {

const QString kClientConfigurationUuid = QStringLiteral("00002902-0000-1000-8000-00805f9b34fb");
const QString kFailed = QStringLiteral("org.bluez.Error.Failed");

// The texts bluetoothd pairs with its error names.
QString errorText(const QString& name)
{
    // Each error name is matched by suffix. Any other name, org.bluez.Error.Failed included, falls
    // through to the connection-abort text.
    if (name.endsWith(QLatin1String(".InProgress")))
        return QStringLiteral("In Progress");
    if (name.endsWith(QLatin1String(".NotReady")))
        return QStringLiteral("Resource Not Ready");
    if (name.endsWith(QLatin1String(".NotPermitted")))
        return QStringLiteral("Not permitted");
    return QStringLiteral("Software caused connection abort");
}

QStringList flagsOf(const BleCharacteristicProperties& properties)
{
    QStringList flags;
    if (properties.read)
        flags << QStringLiteral("read");
    if (properties.writeWithoutResponse)
        flags << QStringLiteral("write-without-response");
    if (properties.write)
        flags << QStringLiteral("write");
    if (properties.notify)
        flags << QStringLiteral("notify");
    if (properties.indicate)
        flags << QStringLiteral("indicate");
    return flags;
}

// The address is taken by value, so replace changes only the copy. For example,
// "C4:7F:51:A1:B2:01" becomes adapterPath + "/dev_C4_7F_51_A1_B2_01".
QString devicePathFor(const QString& adapterPath, QString address)
{
    return adapterPath + QStringLiteral("/dev_") + address.replace(QLatin1Char(':'), QLatin1Char('_'));
}

} // namespace

EmulatedDevice::EmulatedDevice(VirtualSensorConfig config, BluezObjects& objects, QString adapterPath,
    Delay& delay, Clock& clock, std::function<bool()> adapterPowered)
    : m_objects(objects)
    , m_adapterPath(std::move(adapterPath))
    , m_path(devicePathFor(m_adapterPath, config.address))
    , m_sensor(std::move(config), delay, clock)
    , m_adapterPowered(std::move(adapterPowered))
{
    // Only the loss of the link is forwarded. The up side is handled by connect, which publishes
    // Connected itself once it has checked the adapter and the device.
    QObject::connect(&m_sensor, &VirtualSensor::linkChanged, this, [this](bool linked) {
        if (!linked)
            linkChanged(false);
    });
}

EmulatedDevice::~EmulatedDevice() = default;

void EmulatedDevice::appear()
{
    // Returning early keeps a second discovery from sending a duplicate InterfacesAdded.
    if (isPresent())
        return;
    const VirtualSensorConfig& config = m_sensor.config();
    PropertyMap device {{QStringLiteral("Address"), config.address},
        {QStringLiteral("AddressType"), QStringLiteral("random")},
        {QStringLiteral("Adapter"), QVariant::fromValue(QDBusObjectPath(m_adapterPath))},
        {QStringLiteral("Paired"), false}, {QStringLiteral("Trusted"), false},
        {QStringLiteral("Blocked"), false}, {QStringLiteral("LegacyPairing"), false},
        {QStringLiteral("Connected"), false}, {QStringLiteral("ServicesResolved"), false},
        {QStringLiteral("RSSI"), QVariant::fromValue<qint16>(-58)},
        {QStringLiteral("UUIDs"),
            config.isSensor ? QStringList {QLatin1String(kSensorServiceUuid)} : QStringList {}}};
    // Without a name in the advertisement bluetoothd makes the alias from the address.
    if (config.name) {
        device.insert(QStringLiteral("Name"), *config.name);
        device.insert(QStringLiteral("Alias"), *config.name);
    } else {
        // For example, "C4:7F:51:A1:B2:01" becomes the alias "C4-7F-51-A1-B2-01".
        device.insert(
            QStringLiteral("Alias"), QString(config.address).replace(QLatin1Char(':'), QLatin1Char('-')));
    }
    m_objects.add(m_path, {{QLatin1String(kDeviceInterface), device}});
}

void EmulatedDevice::vanish()
{
    // The sensor stops advertising and drops its link before the objects go, so the link teardown
    // runs while the device object still exists.
    m_sensor.setAdvertising(false);
    m_sensor.closeConnection();
    m_objects.removeTree(m_path);
}

void EmulatedDevice::announceStaleChanges()
{
    // These values are sent without touching the tree, so they contradict the stored state. A
    // ServicesResolved of true next to a Connected of false is the inconsistent pair a client must
    // tolerate.
    m_objects.announce(m_path, QLatin1String(kDeviceInterface),
        {{QStringLiteral("Connected"), false}, {QStringLiteral("ServicesResolved"), true}});
    for (const GattCharacteristic& characteristic : m_characteristics) {
        m_objects.announce(characteristic.path, QLatin1String(kGattCharacteristicInterface),
            {{QStringLiteral("Value"), QByteArray::fromHex("5561000800000000000000000000100000f00000")}});
    }
}

QCoro::Task<> EmulatedDevice::connect(QDBusMessage message, QDBusConnection bus)
{
    // Every reply goes through this helper. An empty name means success, and any other name is
    // sent as an error with the text from errorText.
    const auto answer = [&message, &bus](const QString& name = {}) {
        bus.send(name.isEmpty() ? message.createReply() : message.createErrorReply(name, errorText(name)));
    };
    if (!m_faults.connectError.isEmpty()) {
        answer(m_faults.connectError);
        co_return;
    }
    if (!m_adapterPowered()) {
        answer(QStringLiteral("org.bluez.Error.NotReady"));
        co_return;
    }
    // A Connect on a link that is already up succeeds at once, without a second acceptConnection.
    if (m_sensor.isLinked()) {
        answer();
        co_return;
    }
    // The device may be destroyed while the coroutine is suspended. The QPointer turns null in
    // that case, and the check after the await then avoids touching any member.
    QPointer<EmulatedDevice> self(this);
    try {
        co_await m_sensor.acceptConnection();
    } catch (const BleError& error) {
        bus.send(message.createErrorReply(kFailed, error.message()));
        co_return;
    }
    if (!self) {
        answer(kFailed);
        co_return;
    }
    // The adapter went off or the device was forgotten while the link came up.
    if (!isPresent() || !m_adapterPowered()) {
        m_sensor.closeConnection();
        answer(kFailed);
        co_return;
    }
    // Connected is set first, then the GATT objects are added, then ServicesResolved. The reply is
    // sent last, so a client has every object and signal before Connect returns.
    m_objects.set(m_path, QLatin1String(kDeviceInterface), QStringLiteral("Connected"), true);
    addGattObjects();
    // With the servicesResolve fault cleared, the link is up but ServicesResolved stays false.
    if (m_faults.servicesResolve)
        m_objects.set(m_path, QLatin1String(kDeviceInterface), QStringLiteral("ServicesResolved"), true);
    answer();
}

void EmulatedDevice::disconnect()
{
    m_sensor.closeConnection();
}

void EmulatedDevice::addGattObjects()
{
    m_characteristics.clear();
    // Replacing the context object destroys the previous one. That also drops every notification
    // connection made for the previous link.
    m_linkContext = std::make_unique<QObject>();
    // Each new path takes the next handle. The first service is m_path + "/service000a", its first
    // characteristic ".../service000a/char000b", and that characteristic's descriptor
    // ".../char000b/desc000c".
    int handle = 0x000a;
    QString servicePath;
    QString serviceUuid;
    const auto nextPath = [&handle](const QString& parent, const char* kind) {
        return parent + QLatin1Char('/') + QLatin1String(kind)
            + QStringLiteral("%1").arg(handle++, 4, 16, QLatin1Char('0'));
    };
    for (const BleCharacteristic& characteristic : m_sensor.gattCharacteristics()) {
        if (!m_faults.hiddenCharacteristic.isEmpty()
            && characteristic.uuid.compare(m_faults.hiddenCharacteristic, Qt::CaseInsensitive) == 0)
            continue;
        // A new service object starts whenever a characteristic's service UUID differs from the
        // previous one's. The characteristics are therefore grouped by runs in the order
        // gattCharacteristics lists them.
        if (characteristic.serviceUuid != serviceUuid) {
            serviceUuid = characteristic.serviceUuid;
            servicePath = nextPath(m_path, "service");
            m_objects.add(servicePath,
                {{QLatin1String(kGattServiceInterface),
                    {{QStringLiteral("UUID"), serviceUuid},
                        {QStringLiteral("Device"), QVariant::fromValue(QDBusObjectPath(m_path))},
                        {QStringLiteral("Primary"), true}}}});
        }
        GattCharacteristic added {nextPath(servicePath, "char"), characteristic};
        m_objects.add(added.path,
            {{QLatin1String(kGattCharacteristicInterface),
                {{QStringLiteral("UUID"), characteristic.uuid},
                    {QStringLiteral("Service"), QVariant::fromValue(QDBusObjectPath(servicePath))},
                    {QStringLiteral("Value"), QByteArray()}, {QStringLiteral("Notifying"), false},
                    {QStringLiteral("Flags"), flagsOf(characteristic.properties)}}}});
        // Only characteristics that can notify or indicate get a client-configuration descriptor.
        // readValue answers reads on that descriptor.
        if (characteristic.properties.notify || characteristic.properties.indicate) {
            m_objects.add(nextPath(added.path, "desc"),
                {{QLatin1String(kGattDescriptorInterface),
                    {{QStringLiteral("UUID"), kClientConfigurationUuid},
                        {QStringLiteral("Characteristic"), QVariant::fromValue(QDBusObjectPath(added.path))},
                        {QStringLiteral("Value"), QByteArray()}}}});
        }
        m_characteristics.push_back(std::move(added));
    }
}

void EmulatedDevice::linkChanged(bool linked)
{
    if (linked)
        return;
    // Dropping the context here disconnects the notification forwarding even when the device
    // object is already gone.
    m_linkContext.reset();
    if (!isPresent())
        return;
    m_objects.set(m_path, QLatin1String(kDeviceInterface), QStringLiteral("ServicesResolved"), false);
    m_objects.set(m_path, QLatin1String(kDeviceInterface), QStringLiteral("Connected"), false);
    for (const GattCharacteristic& characteristic : m_characteristics) {
        // This drops the last path segment, for example ".../service000a/char000b" becomes
        // ".../service000a". Several characteristics share one service, so the has check skips
        // services that an earlier pass already removed.
        const QString service = characteristic.path.section(QLatin1Char('/'), 0, -2);
        if (m_objects.has(service))
            m_objects.removeTree(service);
    }
    m_characteristics.clear();
}

std::pair<QString, QString> EmulatedDevice::startNotify(const QString& path)
{
    const GattCharacteristic* characteristic = characteristicAt(path);
    if (characteristic == nullptr)
        return {QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"), path};
    if (!m_faults.startNotifyError.isEmpty())
        return {m_faults.startNotifyError, errorText(m_faults.startNotifyError)};
    try {
        m_sensor.startNotifications(characteristic->characteristic);
    } catch (const BleError& error) {
        return {kFailed, error.message()};
    }
    // The forwarding is connected only while a link context exists, and only on the first
    // StartNotify of that characteristic. A repeated StartNotify would otherwise announce each
    // notification once more per call.
    if (m_linkContext
        && !m_objects.property(path, QLatin1String(kGattCharacteristicInterface), QStringLiteral("Notifying"))
                .toBool()) {
        QObject::connect(m_sensor.stream().get(), &BleNotificationStream::notification, m_linkContext.get(),
            [this](const QString& uuid, const QByteArray& value) {
                for (const GattCharacteristic& source : m_characteristics) {
                    // The forwarding matches on UUID without regard to case, and it announces on
                    // every characteristic object with that UUID.
                    if (source.characteristic.uuid.compare(uuid, Qt::CaseInsensitive) == 0)
                        m_objects.announce(source.path, QLatin1String(kGattCharacteristicInterface),
                            {{QStringLiteral("Value"), value}});
                }
            });
    }
    m_objects.set(path, QLatin1String(kGattCharacteristicInterface), QStringLiteral("Notifying"), true);
    return {};
}

std::pair<QString, QString> EmulatedDevice::stopNotify(const QString& path)
{
    if (characteristicAt(path) == nullptr)
        return {QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"), path};
    // Only the Notifying flag is cleared; the sensor is not told. The forwarding connection stays
    // until the link context is replaced.
    m_objects.set(path, QLatin1String(kGattCharacteristicInterface), QStringLiteral("Notifying"), false);
    return {};
}

std::pair<QString, QString> EmulatedDevice::writeValue(
    const QString& path, const QByteArray& value, const QString& type)
{
    const GattCharacteristic* characteristic = characteristicAt(path);
    if (characteristic == nullptr)
        return {QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"), path};
    try {
        m_sensor.receiveWrite(characteristic->characteristic, value);
    } catch (const BleError& error) {
        return {kFailed, error.message()};
    }
    // For example, the bytes 0A FF with no type are recorded as "0AFF request".
    m_writes << QString::fromLatin1(value.toHex().toUpper()) + QLatin1Char(' ')
            + (type.isEmpty() ? QStringLiteral("request") : type);
    return {};
}

QByteArray EmulatedDevice::readValue(const QString& path) const
{
    if (characteristicAt(path) != nullptr)
        return m_objects.property(path, QLatin1String(kGattCharacteristicInterface), QStringLiteral("Value"))
            .toByteArray();
    // Any path that is not a characteristic is read as its descriptor. The owner's Notifying flag
    // picks between the two client-configuration values.
    const QString owner = path.section(QLatin1Char('/'), 0, -2);
    const bool notifying
        = m_objects.property(owner, QLatin1String(kGattCharacteristicInterface), QStringLiteral("Notifying"))
              .toBool();
    return notifying ? QByteArray::fromHex("0100") : QByteArray::fromHex("0000");
}

const EmulatedDevice::GattCharacteristic* EmulatedDevice::characteristicAt(const QString& path) const
{
    // This is a linear search by exact path. It returns a pointer into m_characteristics, which is
    // valid only until that vector is next cleared or refilled.
    for (const GattCharacteristic& characteristic : m_characteristics) {
        if (characteristic.path == path)
            return &characteristic;
    }
    return nullptr;
}

} // namespace corvanta::bluez
