#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace corvanta::testing {

/// The test hooks of corvanta-bluez-emulator, called on the bus that DBUS_SYSTEM_BUS_ADDRESS names
/// (with-emulated-bluez sets it). A failed call is a test failure.
class EmulatorControl {
public:
    static constexpr char kSensor[] = "C4:7F:51:A1:B2:01";

    EmulatorControl();

    /// Whether the emulator answers; false outside with-emulated-bluez.
    [[nodiscard]] bool isRunning() const;

    /// Back to a fresh daemon: the default population, no faults, the adapter present and on.
    void reset();
    void addDevice(const QString& address, const QString& name, bool isSensor = true);
    /// Faults: "connect-error" (a D-Bus error name), "services-resolve" (bool), "start-notify-error"
    /// (a D-Bus error name), "hidden-characteristic" (UUID), and the sensor's own "missing-service",
    /// "writes-refused", "register-read-unanswered", "notifications-stop", "unreachable" (bool).
    void setFault(const QString& address, const QString& fault, const QVariant& value);
    void setPowered(bool on);
    void setAdapterPresent(bool present);
    void dropLink(const QString& address);
    void vanish(const QString& address);
    void sendStaleChanges(const QString& address);
    /// Values written to the device's characteristics, as "HEX request|command".
    [[nodiscard]] QStringList writes(const QString& address);
    /// Every BlueZ call received since the last reset, as "interface.Member /path".
    [[nodiscard]] QStringList calls();

private:
    QVariant call(const QString& method, const QVariantList& arguments = {});

    QDBusConnection m_bus;
};

} // namespace corvanta::testing
