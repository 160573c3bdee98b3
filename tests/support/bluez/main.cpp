// corvanta-bluez-emulator: an emulated bluetoothd for the tests of the real Bluetooth path. It owns the
// name org.bluez on the bus that DBUS_SYSTEM_BUS_ADDRESS names (a private bus, never the machine's)
// and prints "ready" once it serves.
#include "BluezEmulator.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS")) {
        std::fprintf(stderr, "corvanta-bluez-emulator: DBUS_SYSTEM_BUS_ADDRESS must name a private bus\n");
        return 2;
    }
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "corvanta-bluez-emulator: cannot connect to the bus: %s\n",
            qPrintable(bus.lastError().message()));
        return 1;
    }
    corvanta::bluez::BluezEmulator emulator(bus);
    if (!bus.registerVirtualObject(QStringLiteral("/"), &emulator, QDBusConnection::SubPath)
        || !bus.registerService(QLatin1String(corvanta::bluez::kService))) {
        std::fprintf(stderr, "corvanta-bluez-emulator: cannot serve org.bluez: %s\n",
            qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
