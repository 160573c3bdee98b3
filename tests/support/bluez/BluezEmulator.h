#pragma once

#include "BluezObjects.h"
#include "EmulatedDevice.h"
#include "time/SystemTime.h"

#include <QDBusVirtualObject>

#include <memory>
#include <vector>

namespace corvanta::bluez {

/// A small bluetoothd for tests: one adapter (org.bluez.Adapter1 at /org/bluez/hci0), the devices its
/// discovery hears, their links and GATT objects, all under the ObjectManager at "/". It answers the
/// calls Qt Bluetooth makes of BlueZ 5 and sends the signals Qt waits for.
///
/// Tests steer it through the interface "com.corvanta.test.BluezEmulator" at /com/corvanta/test:
/// Reset(), AddDevice(address, name, isSensor), SetFault(address, fault, value), SetPowered(on),
/// SetAdapterPresent(present), DropLink(address), Vanish(address), SendStaleChanges(address),
/// Writes(address) -> as, Calls() -> as, Quit().
class BluezEmulator final : public QDBusVirtualObject {
    Q_OBJECT
public:
    static constexpr char kControlPath[] = "/com/corvanta/test";
    static constexpr char kControlInterface[] = "com.corvanta.test.BluezEmulator";
    static constexpr char kAdapterPath[] = "/org/bluez/hci0";
    static constexpr char kAdapterAddress[] = "00:1A:7D:DA:71:0C";

    explicit BluezEmulator(QDBusConnection bus);
    ~BluezEmulator() override;

    /// The population a fresh daemon hears: the sensor "QM-RT57-A1B2" (C4:7F:51:A1:B2:01), a nameless
    /// advertiser and an unrelated device, as in demo mode.
    void reset();

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    bool handleObjectManager(const QDBusMessage& message);
    bool handleProperties(const QDBusMessage& message);
    bool handleAdapter(const QDBusMessage& message);
    bool handleDevice(const QDBusMessage& message, EmulatedDevice& device);
    bool handleGatt(const QDBusMessage& message, EmulatedDevice& device);
    bool handleControl(const QDBusMessage& message);

    void reply(const QDBusMessage& message, const QVariantList& arguments = {});
    void replyError(const QDBusMessage& message, const QString& name, const QString& text);
    void replyResult(const QDBusMessage& message, const std::pair<QString, QString>& error);

    EmulatedDevice& addDevice(VirtualSensorConfig config);
    [[nodiscard]] EmulatedDevice* deviceByAddress(const QString& address) const;
    [[nodiscard]] EmulatedDevice* deviceOwning(const QString& path) const;
    [[nodiscard]] bool isPowered() const;
    void addAdapter();
    void setPowered(bool on);
    void setAdapterPresent(bool present);
    void startDiscovery();
    bool setFault(EmulatedDevice& device, const QString& fault, const QVariant& value);

    QDBusConnection m_bus;
    BluezObjects m_objects;
    SystemTime m_time;
    std::vector<std::unique_ptr<EmulatedDevice>> m_devices;
    QStringList m_calls;
    // Discovery runs of the adapter; a device heard by an older run does not appear in a newer one.
    quint64 m_discoveryGeneration = 0;
};

} // namespace corvanta::bluez
