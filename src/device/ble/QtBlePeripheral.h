#pragma once

#include "ble/BlePeripheral.h"
#include "ble/PlatformWait.h"
#include "ble/QtBleCentral.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>
#include <QLowEnergyController>
#include <QLowEnergyService>

#include <map>
#include <memory>

namespace corvanta {

/// A peripheral over Qt Bluetooth: one QLowEnergyController per link, with the service objects that
/// carry its notifications. Every platform step is awaited with a time-out (PlatformWait), and every Qt
/// object is released with deleteLater(), because Qt reports failures from inside its own signals.
class QtBlePeripheral final : public BlePeripheral, public std::enable_shared_from_this<QtBlePeripheral> {
public:
    QtBlePeripheral(
        const QBluetoothDeviceInfo& info, QBluetoothAddress localAdapter, QtBleCentral::Timeouts timeouts);
    ~QtBlePeripheral() override;

    /// The identifier the bridge reports: the device address where the platform exposes it, otherwise
    /// (Apple platforms) the platform's device UUID.
    static QString idOf(const QBluetoothDeviceInfo& info);

    void update(const QBluetoothDeviceInfo& info) { m_info = info; }

    [[nodiscard]] QString id() const override { return m_id; }
    QCoro::Task<std::optional<BlePeripheralProperties>> properties() override;
    QCoro::Task<bool> isConnected() override;
    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    QCoro::Task<> discoverServices() override;
    [[nodiscard]] std::vector<BleCharacteristic> characteristics() const override
    {
        return m_characteristics;
    }
    QCoro::Task<> subscribe(BleCharacteristic characteristic) override;
    std::shared_ptr<BleNotificationStream> notifications() override { return m_stream; }
    QCoro::Task<> write(BleCharacteristic characteristic, QByteArray data, BleWriteType type) override;

private:
    QCoro::Task<> createServiceObjects(QLowEnergyController* controller);
    [[nodiscard]] QLowEnergyController* requireController() const;
    [[nodiscard]] std::pair<QLowEnergyService*, QLowEnergyCharacteristic> find(
        const BleCharacteristic& characteristic) const;
    /// Lets go of the link's Qt objects; asks the platform to drop a link that is still (half) up.
    void releaseLink();

    QBluetoothDeviceInfo m_info;
    QString m_id;
    QBluetoothAddress m_localAdapter;
    QtBleCentral::Timeouts m_timeouts;
    std::shared_ptr<BleNotificationStream> m_stream;
    std::map<QString, LaterPtr<QLowEnergyService>> m_services;
    std::vector<BleCharacteristic> m_characteristics;
    LaterPtr<QLowEnergyController> m_controller;
};

} // namespace corvanta
