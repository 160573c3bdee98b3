/*
 * Drives the emulator's test interface from a test process. Each public method is one blocking
 * D-Bus call through call(), to the emulator's own object path under the org.bluez name. An error
 * or timeout becomes a non-fatal gtest failure instead of an exception.
 */
#include "EmulatorControl.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

#include <gtest/gtest.h>

namespace corvanta::testing {

EmulatorControl::EmulatorControl()
    : m_bus(QDBusConnection::systemBus())
{
}

bool EmulatorControl::isRunning() const
{
    // Both the connection and the registration of the org.bluez name are checked. Without a
    // running emulator the bus may be up while the name is missing.
    return m_bus.isConnected() && m_bus.interface()->isServiceRegistered(QStringLiteral("org.bluez")).value();
}

void EmulatorControl::reset()
{
    call(QStringLiteral("Reset"));
}

void EmulatorControl::addDevice(const QString& address, const QString& name, bool isSensor)
{
    call(QStringLiteral("AddDevice"), {address, name, isSensor});
}

void EmulatorControl::setFault(const QString& address, const QString& fault, const QVariant& value)
{
    // Wrapping the value in QDBusVariant sends it as a D-Bus variant. One SetFault signature then
    // carries either a bool or a string.
    call(QStringLiteral("SetFault"), {address, fault, QVariant::fromValue(QDBusVariant(value))});
}

void EmulatorControl::setPowered(bool on)
{
    call(QStringLiteral("SetPowered"), {on});
}

void EmulatorControl::setAdapterPresent(bool present)
{
    call(QStringLiteral("SetAdapterPresent"), {present});
}

void EmulatorControl::dropLink(const QString& address)
{
    call(QStringLiteral("DropLink"), {address});
}

void EmulatorControl::vanish(const QString& address)
{
    call(QStringLiteral("Vanish"), {address});
}

void EmulatorControl::sendStaleChanges(const QString& address)
{
    call(QStringLiteral("SendStaleChanges"), {address});
}

QStringList EmulatorControl::writes(const QString& address)
{
    return call(QStringLiteral("Writes"), {address}).toStringList();
}

QStringList EmulatorControl::calls()
{
    return call(QStringLiteral("Calls")).toStringList();
}

QVariant EmulatorControl::call(const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"),
        QStringLiteral("/com/corvanta/test"), QStringLiteral("com.corvanta.test.BluezEmulator"), method);
    message.setArguments(arguments);
    // The call blocks for at most 5000 ms. A timeout comes back as an error message and is
    // reported like any other failure.
    const QDBusMessage reply = m_bus.call(message, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        ADD_FAILURE() << "emulator " << method.toStdString() << ": " << reply.errorMessage().toStdString();
        // An invalid QVariant is returned here, so writes() and calls() give an empty list after a
        // failure.
        return {};
    }
    // Only the first reply argument is used, and a reply with no arguments yields an invalid
    // QVariant.
    return reply.arguments().value(0);
}

} // namespace corvanta::testing
