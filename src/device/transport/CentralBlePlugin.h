#pragma once

#include "ble/BleCentral.h"
#include "time/Delay.h"
#include "transport/BlePlugin.h"

#include <QMetaObject>

#include <cstdint>
#include <map>
#include <memory>

namespace corvanta {

/// The Android host's Bluetooth LE plugin built on a BleCentral: on Android the Qt Bluetooth central,
/// in tests and demos the virtual one. Scan results are reported by looking at the adapter's
/// accumulated peripherals every kScanPollInterval while the scan runs. Bluetooth switching on or off
/// is reported by the host through reportBluetoothEnabled().
class CentralBlePlugin final : public BlePlugin {
public:
    static constexpr std::chrono::milliseconds kScanPollInterval {200};

    CentralBlePlugin(BleCentral& central, Delay& delay);
    ~CentralBlePlugin() override;

    /// Forwards the platform's Bluetooth on/off change to the enabled-notification listener.
    void reportBluetoothEnabled(bool enabled);

    QCoro::Task<> initialize(bool androidNeverForLocation) override;
    QCoro::Task<bool> isEnabled() override;
    QCoro::Task<> startEnabledNotifications(std::function<void(bool enabled)> callback) override;
    QCoro::Task<> stopEnabledNotifications() override;
    QCoro::Task<> requestLEScan(
        bool allowDuplicates, std::function<void(const BlePluginScanResult&)> callback) override;
    QCoro::Task<> stopLEScan() override;
    QCoro::Task<> connect(QString deviceId, std::function<void(const QString&)> onDisconnect) override;
    QCoro::Task<std::vector<BlePluginService>> getServices(QString deviceId) override;
    QCoro::Task<> startNotifications(QString deviceId, QString service, QString characteristic,
        std::function<void(const QByteArray&)> callback) override;
    QCoro::Task<> stopNotifications(QString deviceId, QString service, QString characteristic) override;
    QCoro::Task<> write(QString deviceId, QString service, QString characteristic, QByteArray value) override;
    QCoro::Task<> writeWithoutResponse(
        QString deviceId, QString service, QString characteristic, QByteArray value) override;
    QCoro::Task<> disconnect(QString deviceId) override;

private:
    struct Link {
        std::shared_ptr<BlePeripheral> peripheral;
        QMetaObject::Connection ended;
        QMetaObject::Connection notifications;
    };

    QCoro::Task<std::shared_ptr<BleAdapter>> adapter();
    QCoro::Task<> pollScan(std::uint64_t generation, std::shared_ptr<BleAdapter> adapter,
        bool allowDuplicates, std::function<void(const BlePluginScanResult&)> callback);
    QCoro::Task<> writeValue(
        QString deviceId, QString service, QString characteristic, QByteArray value, BleWriteType type);
    Link& requireLink(const QString& deviceId);
    BleCharacteristic requireCharacteristic(
        const Link& link, const QString& service, const QString& characteristic);

    BleCentral& m_central;
    Delay& m_delay;
    std::shared_ptr<bool> m_alive;
    std::function<void(bool)> m_enabledCallback;
    std::map<QString, Link> m_links;
    std::uint64_t m_scanGeneration = 0;
};

} // namespace corvanta
