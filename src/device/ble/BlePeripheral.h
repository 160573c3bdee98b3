#pragma once

#include "ble/BleCharacteristic.h"
#include "ble/BleNotificationStream.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace corvanta {

/// Advertisement data of a peripheral; either part may be missing on some platforms.
struct BlePeripheralProperties {
    std::optional<QString> localName;
    /// Colon form, six upper-case hexadecimal bytes (AA:BB:CC:DD:EE:FF).
    QString address;
};

/// A peripheral handle of the central facility. Handles are shared; releasing the last one does not
/// disconnect the device. Every failure is thrown as BleError carrying the facility's text.
class BlePeripheral {
public:
    virtual ~BlePeripheral() = default;

    /// Stable identifier text, the same for every listing of this device on one adapter.
    [[nodiscard]] virtual QString id() const = 0;
    /// Empty when the facility has no advertisement data for the device.
    virtual QCoro::Task<std::optional<BlePeripheralProperties>> properties() = 0;
    virtual QCoro::Task<bool> isConnected() = 0;
    virtual QCoro::Task<> connect() = 0;
    virtual QCoro::Task<> disconnect() = 0;
    virtual QCoro::Task<> discoverServices() = 0;
    /// Characteristics of all discovered services, in the facility's order; empty before discovery.
    [[nodiscard]] virtual std::vector<BleCharacteristic> characteristics() const = 0;
    virtual QCoro::Task<> subscribe(BleCharacteristic characteristic) = 0;
    /// Notifications of the current link; ends when the link is gone.
    virtual std::shared_ptr<BleNotificationStream> notifications() = 0;
    virtual QCoro::Task<> write(BleCharacteristic characteristic, QByteArray data, BleWriteType type) = 0;
};

/// Discovers the services unless the current link has them already. Platforms ignore a second
/// discovery on a discovered link (Qt never answers it) and may drop the service objects that carry
/// the notifications, so a peripheral the facility still holds connected keeps what it discovered.
inline QCoro::Task<> discoverServicesOnce(std::shared_ptr<BlePeripheral> peripheral)
{
    if (peripheral->characteristics().empty())
        co_await peripheral->discoverServices();
}

} // namespace corvanta
