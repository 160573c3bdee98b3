#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>

namespace corvanta::bluez {

/// Properties of one D-Bus interface of an object.
using PropertyMap = QVariantMap;
/// Interfaces of one object with their properties (a{sa{sv}}).
using InterfaceMap = QMap<QString, QVariantMap>;
/// What org.freedesktop.DBus.ObjectManager.GetManagedObjects answers (a{oa{sa{sv}}}).
using ManagedObjects = QMap<QDBusObjectPath, InterfaceMap>;

inline constexpr char kService[] = "org.bluez";
inline constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";
inline constexpr char kObjectManagerInterface[] = "org.freedesktop.DBus.ObjectManager";
inline constexpr char kAdapterInterface[] = "org.bluez.Adapter1";
inline constexpr char kDeviceInterface[] = "org.bluez.Device1";
inline constexpr char kGattServiceInterface[] = "org.bluez.GattService1";
inline constexpr char kGattCharacteristicInterface[] = "org.bluez.GattCharacteristic1";
inline constexpr char kGattDescriptorInterface[] = "org.bluez.GattDescriptor1";

/// Registers the container types above with Qt D-Bus; call once before the first message.
void registerDBusTypes();

/// The emulated daemon's object tree as its clients see it: every change of an object or a property
/// is announced with the signals BlueZ sends (InterfacesAdded/Removed on "/", PropertiesChanged on the
/// object), because Qt Bluetooth learns of links, services and notifications only through them.
class BluezObjects {
public:
    explicit BluezObjects(QDBusConnection bus);

    [[nodiscard]] bool has(const QString& path) const { return m_objects.contains(path); }
    [[nodiscard]] bool has(const QString& path, const QString& interface) const;
    [[nodiscard]] ManagedObjects managedObjects() const;
    [[nodiscard]] QVariant property(const QString& path, const QString& interface, const QString& name) const;
    [[nodiscard]] PropertyMap properties(const QString& path, const QString& interface) const;

    void add(const QString& path, const InterfaceMap& interfaces);
    /// Removes the object and every object below it, the deepest first, as BlueZ does.
    void removeTree(const QString& path);
    /// Sets a property and announces it when its value changed.
    void set(const QString& path, const QString& interface, const QString& name, const QVariant& value);
    /// Announces values without changing the tree: what a daemon sends late, after the fact.
    void announce(const QString& path, const QString& interface, const PropertyMap& changed);

private:
    QDBusConnection m_bus;
    // Ordered by path so that parents come before their children in every listing.
    std::map<QString, InterfaceMap> m_objects;
};

} // namespace corvanta::bluez

Q_DECLARE_METATYPE(corvanta::bluez::InterfaceMap)
Q_DECLARE_METATYPE(corvanta::bluez::ManagedObjects)
