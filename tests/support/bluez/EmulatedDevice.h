#pragma once

#include "BluezObjects.h"
#include "time/Clock.h"
#include "time/Delay.h"
#include "virtual/VirtualSensor.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

namespace corvanta::bluez {

/// Faults of the BlueZ side of a device, next to the sensor's own (VirtualSensorFaults).
struct DaemonFaults {
    /// Device1.Connect() is answered with this D-Bus error name (org.bluez.Error.Failed, …); empty: no fault.
    QString connectError;
    /// False: the link comes up but ServicesResolved never turns true.
    bool servicesResolve = true;
    /// GattCharacteristic1.StartNotify() is answered with this D-Bus error name; empty: no fault.
    QString startNotifyError;
    /// A characteristic (UUID text) left out of the GATT objects.
    QString hiddenCharacteristic;
};

/// One remote device as bluetoothd presents it: an org.bluez.Device1 object that appears when a
/// discovery hears it, and while linked the GATT service, characteristic and descriptor objects of the
/// sensor. The sensor behind it is the same VirtualSensor the demo mode uses, so both speak one byte
/// protocol: its notifications become PropertiesChanged of the characteristic's Value, and writes reach
/// it as they arrive.
class EmulatedDevice : public QObject {
    Q_OBJECT
public:
    EmulatedDevice(VirtualSensorConfig config, BluezObjects& objects, QString adapterPath, Delay& delay,
        Clock& clock, std::function<bool()> adapterPowered);
    ~EmulatedDevice() override;

    [[nodiscard]] const QString& path() const noexcept { return m_path; }
    [[nodiscard]] QString address() const { return m_sensor.config().address; }
    [[nodiscard]] VirtualSensor& sensor() noexcept { return m_sensor; }
    [[nodiscard]] DaemonFaults& faults() noexcept { return m_faults; }
    [[nodiscard]] bool isPresent() const { return m_objects.has(m_path); }
    /// Every value written to a characteristic, as "HEX request|command".
    [[nodiscard]] const QStringList& writes() const noexcept { return m_writes; }

    /// The device object appears, as when a discovery hears the device.
    void appear();
    /// The device object and everything below it go, the link first (BlueZ forgetting the device).
    void vanish();
    /// Announces the link and a notification again though the link is gone: late signals of a daemon.
    void announceStaleChanges();

    /// Device1.Connect(): answers `message` once the link is up or has failed.
    QCoro::Task<> connect(QDBusMessage message, QDBusConnection bus);
    void disconnect();
    /// The D-Bus error (name, text) of a GATT call on `path`, or an empty name when it succeeded.
    std::pair<QString, QString> startNotify(const QString& path);
    std::pair<QString, QString> stopNotify(const QString& path);
    std::pair<QString, QString> writeValue(const QString& path, const QByteArray& value, const QString& type);
    [[nodiscard]] QByteArray readValue(const QString& path) const;

private:
    struct GattCharacteristic {
        QString path;
        BleCharacteristic characteristic;
    };

    void linkChanged(bool linked);
    void addGattObjects();
    [[nodiscard]] const GattCharacteristic* characteristicAt(const QString& path) const;

    BluezObjects& m_objects;
    QString m_adapterPath;
    QString m_path;
    VirtualSensor m_sensor;
    std::function<bool()> m_adapterPowered;
    DaemonFaults m_faults;
    std::vector<GattCharacteristic> m_characteristics;
    QStringList m_writes;
    // Receives the notifications of the current link; replaced with every link.
    std::unique_ptr<QObject> m_linkContext;
};

} // namespace corvanta::bluez
