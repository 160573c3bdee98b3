/*
 * Emulates the BlueZ daemon as one virtual D-Bus object. Every method call is logged, then routed
 * by path and interface to the handler for test control, properties, the object manager, the
 * adapter, a device or a device's GATT objects. Object state lives in a BluezObjects tree shared
 * with each EmulatedDevice. Each device owns the subtree under its path and is found by path
 * prefix or by address. A discovery generation counter rises on reset, stop, power-off, adapter
 * removal and each new start, so a delayed discovery timer from an earlier run adds no devices.
 * Replies go out on the bus given to the constructor.
 */
#include "BluezEmulator.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QTimer>

namespace corvanta::bluez {

namespace {

// Error names sent for unknown methods and bad arguments.
const QString kUnknownMethod = QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");

// How long a running discovery takes to hear a device.
constexpr std::chrono::milliseconds kHeardAfter {100};

// Every added device passes through here, so its discovery and connect delays become 100 ms and 50
// ms, whatever the config carried.
VirtualSensorConfig quickConfig(VirtualSensorConfig config)
{
    config.discoveryDelay = kHeardAfter;
    config.connectDelay = std::chrono::milliseconds {50};
    return config;
}

// A missing argument gives an empty string.
QString argumentText(const QDBusMessage& message, int index)
{
    return message.arguments().value(index).toString();
}

// An a{sv} argument as Qt D-Bus hands it to a virtual object: still marshalled.
QVariantMap mapArgument(const QDBusMessage& message, int index)
{
    // A plain map is also accepted, and a missing argument yields an empty map.
    const QVariant value = message.arguments().value(index);
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    return value.toMap();
}

QVariant variantArgument(const QDBusMessage& message, int index)
{
    // Unwraps a variant-typed argument, such as the value in Properties.Set; anything else is
    // returned as it came.
    const QVariant value = message.arguments().value(index);
    return value.canConvert<QDBusVariant>() ? value.value<QDBusVariant>().variant() : value;
}

} // namespace

// Registers the D-Bus types before reset() builds the first adapter and devices.
BluezEmulator::BluezEmulator(QDBusConnection bus)
    : m_bus(bus)
    , m_objects(bus)
{
    registerDBusTypes();
    reset();
}

BluezEmulator::~BluezEmulator() = default;

void BluezEmulator::reset()
{
    // Each device vanishes before it is dropped. The adapter tree is then removed if present and
    // rebuilt, so a reset also restores an adapter that SetAdapterPresent(false) removed and
    // powers it on again.
    for (const auto& device : m_devices)
        device->vanish();
    m_devices.clear();
    if (m_objects.has(QLatin1String(kAdapterPath)))
        m_objects.removeTree(QLatin1String(kAdapterPath));
    // Cancels any discovery timer still pending from before the reset.
    ++m_discoveryGeneration;
    m_calls.clear();
    addAdapter();
    // Only the id is given; every other field keeps VirtualSensorConfig's default.
    addDevice({.id = QStringLiteral("C4:7F:51:A1:B2:01")});
    addDevice({.id = QStringLiteral("5A:10:22:33:44:55"),
        .name = std::nullopt,
        .address = QStringLiteral("5A:10:22:33:44:55"),
        .isSensor = false});
    addDevice({.id = QStringLiteral("D0:03:4B:12:9E:40"),
        .name = QStringLiteral("TH-Sense 21"),
        .address = QStringLiteral("D0:03:4B:12:9E:40"),
        .isSensor = false});
}

QString BluezEmulator::introspect(const QString& path) const
{
    Q_UNUSED(path);
    // Qt Bluetooth calls by name and never introspects; tools that do get no details.
    return {};
}

bool BluezEmulator::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    Q_UNUSED(connection);
    // Returning false leaves every non-call message to Qt.
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    const QString path = message.path();
    const QString interface = message.interface();
    // Each call is logged as "interface.member path", including control calls, before routing
    // decides anything.
    m_calls << interface + QLatin1Char('.') + message.member() + QLatin1Char(' ') + path;
    // The order matters. Control, Properties and root ObjectManager calls are routed before the
    // existence check, so Properties on an unknown path gets InvalidArgs rather than
    // UnknownObject.
    if (path == QLatin1String(kControlPath))
        return handleControl(message);
    if (interface == QLatin1String(kPropertiesInterface))
        return handleProperties(message);
    if (path == QLatin1String("/") && interface == QLatin1String(kObjectManagerInterface))
        return handleObjectManager(message);
    if (!m_objects.has(path)) {
        replyError(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"), path);
        return true;
    }
    if (path == QLatin1String(kAdapterPath))
        return handleAdapter(message);
    EmulatedDevice* device = deviceOwning(path);
    // An existing path that no device owns is left unhandled by returning false.
    if (device == nullptr)
        return false;
    // The device's own path takes Device calls; any deeper path is one of its GATT objects.
    if (path == device->path())
        return handleDevice(message, *device);
    return handleGatt(message, *device);
}

bool BluezEmulator::handleObjectManager(const QDBusMessage& message)
{
    // Other ObjectManager methods are left unhandled.
    if (message.member() != QLatin1String("GetManagedObjects"))
        return false;
    reply(message, {QVariant::fromValue(m_objects.managedObjects())});
    return true;
}

bool BluezEmulator::handleProperties(const QDBusMessage& message)
{
    const QString path = message.path();
    const QString interface = argumentText(message, 0);
    // The first argument names the interface. An unknown path or interface gets InvalidArgs for
    // Get, GetAll and Set alike.
    if (!m_objects.has(path, interface)) {
        replyError(message, kInvalidArgs, QStringLiteral("No such interface '%1'").arg(interface));
        return true;
    }
    const PropertyMap properties = m_objects.properties(path, interface);
    if (message.member() == QLatin1String("GetAll")) {
        reply(message, {properties});
    } else if (message.member() == QLatin1String("Get")) {
        // Get wraps the value in QDBusVariant so it is sent as a D-Bus variant.
        const QString name = argumentText(message, 1);
        if (!properties.contains(name))
            replyError(message, kInvalidArgs, QStringLiteral("No such property '%1'").arg(name));
        else
            reply(message, {QVariant::fromValue(QDBusVariant(properties.value(name)))});
    } else if (message.member() == QLatin1String("Set")) {
        const QString name = argumentText(message, 1);
        // Only the adapter's Powered property can be written. Every other Set, including any on
        // device objects, is refused with NotPermitted.
        if (path == QLatin1String(kAdapterPath) && name == QLatin1String("Powered")) {
            setPowered(variantArgument(message, 2).toBool());
            reply(message);
        } else {
            replyError(
                message, QStringLiteral("org.bluez.Error.NotPermitted"), QStringLiteral("Not permitted"));
        }
    } else {
        return false;
    }
    return true;
}

bool BluezEmulator::handleAdapter(const QDBusMessage& message)
{
    const QString member = message.member();
    if (member == QLatin1String("StartDiscovery")) {
        // Discovery needs a powered adapter. Otherwise NotReady is returned and nothing changes.
        if (!isPowered()) {
            replyError(
                message, QStringLiteral("org.bluez.Error.NotReady"), QStringLiteral("Resource Not Ready"));
            return true;
        }
        startDiscovery();
        reply(message);
    } else if (member == QLatin1String("StopDiscovery")) {
        // A pending discovery timer now returns without adding devices; devices already heard stay
        // in the tree.
        ++m_discoveryGeneration;
        m_objects.set(QLatin1String(kAdapterPath), QLatin1String(kAdapterInterface),
            QStringLiteral("Discovering"), false);
        reply(message);
    } else if (member == QLatin1String("SetDiscoveryFilter")) {
        // The filter is accepted and ignored.
        reply(message);
    } else if (member == QLatin1String("RemoveDevice")) {
        // Only a device's own path is accepted. A GATT path inside a device, or an unknown path,
        // gets DoesNotExist.
        const QString path = message.arguments().value(0).value<QDBusObjectPath>().path();
        EmulatedDevice* device = deviceOwning(path);
        if (device == nullptr || path != device->path()) {
            replyError(
                message, QStringLiteral("org.bluez.Error.DoesNotExist"), QStringLiteral("Does Not Exist"));
            return true;
        }
        // The link closes before the objects go. The device stays in m_devices and can still be
        // found by address.
        device->sensor().closeConnection();
        m_objects.removeTree(path);
        reply(message);
    } else {
        replyError(message, kUnknownMethod, member);
    }
    return true;
}

bool BluezEmulator::handleDevice(const QDBusMessage& message, EmulatedDevice& device)
{
    const QString member = message.member();
    if (member == QLatin1String("Connect")) {
        // No reply is sent here. The device receives the message and the bus so it can answer the
        // call itself.
        device.connect(message, m_bus);
    } else if (member == QLatin1String("Disconnect")) {
        device.disconnect();
        reply(message);
    } else {
        replyError(message, kUnknownMethod, member);
    }
    return true;
}

bool BluezEmulator::handleGatt(const QDBusMessage& message, EmulatedDevice& device)
{
    const QString member = message.member();
    const QString path = message.path();
    if (member == QLatin1String("StartNotify")) {
        // The device answers with an (error name, text) pair, and replyResult turns it into a
        // reply.
        replyResult(message, device.startNotify(path));
    } else if (member == QLatin1String("StopNotify")) {
        replyResult(message, device.stopNotify(path));
    } else if (member == QLatin1String("WriteValue")) {
        // WriteValue carries the bytes first and an options map second. The map's "type" entry is
        // passed on, or an empty string if it is absent.
        const QByteArray value = message.arguments().value(0).toByteArray();
        const QString type = mapArgument(message, 1).value(QStringLiteral("type")).toString();
        replyResult(message, device.writeValue(path, value, type));
    } else if (member == QLatin1String("ReadValue")) {
        // The value the device returns is the reply's only argument.
        reply(message, {device.readValue(path)});
    } else {
        replyError(message, kUnknownMethod, member);
    }
    return true;
}

bool BluezEmulator::handleControl(const QDBusMessage& message)
{
    const QString member = message.member();
    // Read before the member is known; calls without an address ignore it.
    const QString address = argumentText(message, 0);
    if (member == QLatin1String("Reset")) {
        reset();
        reply(message);
        return true;
    }
    if (member == QLatin1String("AddDevice")) {
        const QString name = argumentText(message, 1);
        // An empty name means the device advertises no name, and the address also serves as the
        // id.
        addDevice({.id = address,
            .name = name.isEmpty() ? std::nullopt : std::optional<QString>(name),
            .address = address,
            .isSensor = message.arguments().value(2).toBool()});
        reply(message);
        return true;
    }
    if (member == QLatin1String("SetPowered")) {
        setPowered(message.arguments().value(0).toBool());
        reply(message);
        return true;
    }
    if (member == QLatin1String("SetAdapterPresent")) {
        setAdapterPresent(message.arguments().value(0).toBool());
        reply(message);
        return true;
    }
    if (member == QLatin1String("Calls")) {
        reply(message, {m_calls});
        return true;
    }
    if (member == QLatin1String("Quit")) {
        reply(message);
        // The reply is sent first and quitting waits for the event loop, so the caller still gets
        // its answer.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return true;
    }
    // Every remaining member targets a device by address, matched case-insensitively. An unknown
    // address gets InvalidArgs before the member is checked, even for an unknown method.
    EmulatedDevice* device = deviceByAddress(address);
    if (device == nullptr) {
        replyError(message, kInvalidArgs, QStringLiteral("No device %1").arg(address));
        return true;
    }
    if (member == QLatin1String("SetFault")) {
        if (!setFault(*device, argumentText(message, 1), variantArgument(message, 2)))
            replyError(
                message, kInvalidArgs, QStringLiteral("Unknown fault %1").arg(argumentText(message, 1)));
        else
            reply(message);
    } else if (member == QLatin1String("DropLink")) {
        device->sensor().dropLink();
        reply(message);
    } else if (member == QLatin1String("Vanish")) {
        device->vanish();
        reply(message);
    } else if (member == QLatin1String("SendStaleChanges")) {
        device->announceStaleChanges();
        reply(message);
    } else if (member == QLatin1String("Writes")) {
        reply(message, {device->writes()});
    } else {
        replyError(message, kUnknownMethod, member);
    }
    return true;
}

bool BluezEmulator::setFault(EmulatedDevice& device, const QString& fault, const QVariant& value)
{
    // Sensor faults are copied, edited and written back through setFaults, while daemon faults are
    // edited in place through the reference.
    VirtualSensorFaults sensorFaults = device.sensor().faults();
    DaemonFaults& daemonFaults = device.faults();
    if (fault == QLatin1String("connect-error"))
        daemonFaults.connectError = value.toString();
    else if (fault == QLatin1String("services-resolve"))
        daemonFaults.servicesResolve = value.toBool();
    else if (fault == QLatin1String("start-notify-error"))
        daemonFaults.startNotifyError = value.toString();
    else if (fault == QLatin1String("hidden-characteristic"))
        daemonFaults.hiddenCharacteristic = value.toString();
    else if (fault == QLatin1String("missing-service"))
        sensorFaults.missingSensorService = value.toBool();
    else if (fault == QLatin1String("writes-refused"))
        sensorFaults.writesRefused = value.toBool();
    else if (fault == QLatin1String("register-read-unanswered"))
        sensorFaults.registerReadUnanswered = value.toBool();
    else if (fault == QLatin1String("notifications-stop"))
        sensorFaults.notificationsStop = value.toBool();
    else if (fault == QLatin1String("unreachable"))
        sensorFaults.unreachable = value.toBool();
    else
        return false;
    // Runs for daemon faults too, writing the sensor faults back unchanged. An unknown fault name
    // returns false before anything is written.
    device.sensor().setFaults(sensorFaults);
    return true;
}

void BluezEmulator::reply(const QDBusMessage& message, const QVariantList& arguments)
{
    m_bus.send(message.createReply(arguments));
}

void BluezEmulator::replyError(const QDBusMessage& message, const QString& name, const QString& text)
{
    m_bus.send(message.createErrorReply(name, text));
}

void BluezEmulator::replyResult(const QDBusMessage& message, const std::pair<QString, QString>& error)
{
    // An empty error name means success, and a plain reply is sent.
    if (error.first.isEmpty())
        reply(message);
    else
        replyError(message, error.first, error.second);
}

EmulatedDevice& BluezEmulator::addDevice(VirtualSensorConfig config)
{
    // Each device shares the object tree and receives the emulator's SystemTime in both clock
    // arguments. It asks for the power state through the lambda each time, so it sees later power
    // changes.
    m_devices.push_back(std::make_unique<EmulatedDevice>(quickConfig(std::move(config)), m_objects,
        QLatin1String(kAdapterPath), m_time, m_time, [this] { return isPowered(); }));
    return *m_devices.back();
}

EmulatedDevice* BluezEmulator::deviceByAddress(const QString& address) const
{
    for (const auto& device : m_devices) {
        if (device->address().compare(address, Qt::CaseInsensitive) == 0)
            return device.get();
    }
    return nullptr;
}

EmulatedDevice* BluezEmulator::deviceOwning(const QString& path) const
{
    for (const auto& device : m_devices) {
        // Matches the device path itself or anything under it. The added slash keeps /dev_1/x from
        // matching a device at /dev_10.
        if (path == device->path() || path.startsWith(device->path() + QLatin1Char('/')))
            return device.get();
    }
    return nullptr;
}

bool BluezEmulator::isPowered() const
{
    // Powered exists only as this property in the tree, so Properties.Set, SetPowered and reset
    // all change what this returns.
    return m_objects
        .property(QLatin1String(kAdapterPath), QLatin1String(kAdapterInterface), QStringLiteral("Powered"))
        .toBool();
}

void BluezEmulator::addAdapter()
{
    // A fresh adapter starts powered and not discovering; reset and SetAdapterPresent(true) both
    // create it this way.
    m_objects.add(QLatin1String(kAdapterPath),
        {{QLatin1String(kAdapterInterface),
            {{QStringLiteral("Address"), QLatin1String(kAdapterAddress)},
                {QStringLiteral("AddressType"), QStringLiteral("public")},
                {QStringLiteral("Name"), QStringLiteral("corvanta-test")},
                {QStringLiteral("Alias"), QStringLiteral("corvanta-test")}, {QStringLiteral("Class"), 0u},
                {QStringLiteral("Powered"), true}, {QStringLiteral("Discoverable"), false},
                {QStringLiteral("Pairable"), true}, {QStringLiteral("Discovering"), false},
                {QStringLiteral("UUIDs"), QStringList {}}}}});
}

void BluezEmulator::setPowered(bool on)
{
    // Does nothing without an adapter or when the state already matches, so a repeated call does
    // not cancel a running discovery.
    if (!m_objects.has(QLatin1String(kAdapterPath)) || isPowered() == on)
        return;
    if (!on) {
        ++m_discoveryGeneration;
        // Switching the radio off ends every link and the discovery; device objects stay cached.
        for (const auto& device : m_devices)
            device->sensor().closeConnection();
        m_objects.set(QLatin1String(kAdapterPath), QLatin1String(kAdapterInterface),
            QStringLiteral("Discovering"), false);
    }
    // Powered flips last, after the links and Discovering are updated. Powering on sets only this
    // flag and does not restart discovery.
    m_objects.set(
        QLatin1String(kAdapterPath), QLatin1String(kAdapterInterface), QStringLiteral("Powered"), on);
}

void BluezEmulator::setAdapterPresent(bool present)
{
    const bool isPresent = m_objects.has(QLatin1String(kAdapterPath));
    if (present == isPresent)
        return;
    if (present) {
        addAdapter();
        return;
    }
    // Removal cancels any pending discovery, closes every link, then removes each present device's
    // tree before the adapter's own. Restoring the adapter later adds no device objects.
    ++m_discoveryGeneration;
    for (const auto& device : m_devices) {
        device->sensor().closeConnection();
        if (device->isPresent())
            m_objects.removeTree(device->path());
    }
    m_objects.removeTree(QLatin1String(kAdapterPath));
}

void BluezEmulator::startDiscovery()
{
    // Each start captures the raised generation. For example, StartDiscovery makes it 4, and a
    // StopDiscovery 50 ms later makes it 5. The timer holding 4 then sees a mismatch at 100 ms and
    // adds nothing. Without that mismatch, it makes each advertising device appear.
    const quint64 generation = ++m_discoveryGeneration;
    m_objects.set(
        QLatin1String(kAdapterPath), QLatin1String(kAdapterInterface), QStringLiteral("Discovering"), true);
    QTimer::singleShot(kHeardAfter, this, [this, generation] {
        if (generation != m_discoveryGeneration)
            return;
        for (const auto& device : m_devices) {
            if (device->sensor().isAdvertising())
                device->appear();
        }
    });
}

} // namespace corvanta::bluez
