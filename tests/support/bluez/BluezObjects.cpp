/*
 * Keeps the emulated daemon's objects in a map ordered by path, and turns each change into the
 * D-Bus signal a client would see. add and removeTree send ObjectManager signals from "/", while
 * set and announce send PropertiesChanged from the object itself. The query methods only read the
 * map and send nothing. registerDBusTypes must run before any map-valued argument is marshalled.
 */
#include "BluezObjects.h"

#include <QDBusMessage>
#include <QDBusMetaType>

#include <vector>

namespace corvanta::bluez {

void registerDBusTypes()
{
    qDBusRegisterMetaType<InterfaceMap>();
    qDBusRegisterMetaType<ManagedObjects>();
}

BluezObjects::BluezObjects(QDBusConnection bus)
    : m_bus(std::move(bus))
{
}

bool BluezObjects::has(const QString& path, const QString& interface) const
{
    const auto object = m_objects.find(path);
    // The result is false for an unknown path as well as for a known object that lacks the
    // interface.
    return object != m_objects.end() && object->second.contains(interface);
}

ManagedObjects BluezObjects::managedObjects() const
{
    ManagedObjects objects;
    for (const auto& [path, interfaces] : m_objects)
        objects.insert(QDBusObjectPath(path), interfaces);
    return objects;
}

QVariant BluezObjects::property(const QString& path, const QString& interface, const QString& name) const
{
    return properties(path, interface).value(name);
}

PropertyMap BluezObjects::properties(const QString& path, const QString& interface) const
{
    const auto object = m_objects.find(path);
    // An unknown path or interface gives an empty map, because QMap::value returns a
    // default-constructed map for a missing key.
    return object == m_objects.end() ? PropertyMap {} : object->second.value(interface);
}

void BluezObjects::add(const QString& path, const InterfaceMap& interfaces)
{
    // This replaces every interface already stored at the path. The signal then carries the whole
    // new map, not a difference from the old one.
    m_objects[path] = interfaces;
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/"), QLatin1String(kObjectManagerInterface), QStringLiteral("InterfacesAdded"));
    signal << QVariant::fromValue(QDBusObjectPath(path)) << QVariant::fromValue(interfaces);
    m_bus.send(signal);
}

void BluezObjects::removeTree(const QString& path)
{
    std::vector<QString> doomed;
    for (const auto& [candidate, interfaces] : m_objects) {
        if (candidate == path || candidate.startsWith(path + QLatin1Char('/')))
            doomed.push_back(candidate);
    }
    // In path order a child such as "/a/b/c" sorts after "/a/b". Walking the list backwards
    // therefore removes and announces each child before its parent. The "/" in the prefix test
    // keeps "/a/bc" out when "/a/b" is removed.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        const QStringList interfaces = m_objects[*it].keys();
        m_objects.erase(*it);
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/"), QLatin1String(kObjectManagerInterface), QStringLiteral("InterfacesRemoved"));
        signal << QVariant::fromValue(QDBusObjectPath(*it)) << interfaces;
        m_bus.send(signal);
    }
}

void BluezObjects::set(
    const QString& path, const QString& interface, const QString& name, const QVariant& value)
{
    const auto object = m_objects.find(path);
    if (object == m_objects.end() || !object->second.contains(interface))
        return;
    QVariantMap& properties = object->second[interface];
    // The contains check is needed because a missing name also reads back as an invalid QVariant.
    // Without it, storing an invalid value under a new name would be skipped.
    if (properties.value(name) == value && properties.contains(name))
        return;
    properties.insert(name, value);
    announce(path, interface, {{name, value}});
}

void BluezObjects::announce(const QString& path, const QString& interface, const PropertyMap& changed)
{
    QDBusMessage signal = QDBusMessage::createSignal(
        path, QLatin1String(kPropertiesInterface), QStringLiteral("PropertiesChanged"));
    // The empty list is the "invalidated properties" argument of PropertiesChanged, so every
    // change is sent with its value.
    signal << interface << changed << QStringList();
    m_bus.send(signal);
}

} // namespace corvanta::bluez
