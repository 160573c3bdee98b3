#pragma once

#include "ble/BleCharacteristic.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace corvanta {

struct BlePluginScanResult {
    QString deviceId;
    /// Advertised local name, if the advertisement carried one.
    std::optional<QString> localName;
    /// The name the platform knows the device by, if any.
    std::optional<QString> name;
};

struct BlePluginCharacteristic {
    QString uuid;
    BleCharacteristicProperties properties;
};

struct BlePluginService {
    QString uuid;
    std::vector<BlePluginCharacteristic> characteristics;
};

/// The Android host's Bluetooth LE plugin: the operations the Android transport relies on. The
/// plugin runs them one at a time in call order. Failures are exceptions whose text the transport
/// classifies (see classifyBleError).
class BlePlugin {
public:
    virtual ~BlePlugin() = default;

    virtual QCoro::Task<> initialize(bool androidNeverForLocation) = 0;
    virtual QCoro::Task<bool> isEnabled() = 0;
    virtual QCoro::Task<> startEnabledNotifications(std::function<void(bool enabled)> callback) = 0;
    virtual QCoro::Task<> stopEnabledNotifications() = 0;
    virtual QCoro::Task<> requestLEScan(
        bool allowDuplicates, std::function<void(const BlePluginScanResult&)> callback)
        = 0;
    virtual QCoro::Task<> stopLEScan() = 0;
    /// `onDisconnect` is called with the device identifier whenever the link is lost later.
    virtual QCoro::Task<> connect(QString deviceId, std::function<void(const QString&)> onDisconnect) = 0;
    virtual QCoro::Task<std::vector<BlePluginService>> getServices(QString deviceId) = 0;
    virtual QCoro::Task<> startNotifications(QString deviceId, QString service, QString characteristic,
        std::function<void(const QByteArray&)> callback)
        = 0;
    virtual QCoro::Task<> stopNotifications(QString deviceId, QString service, QString characteristic) = 0;
    virtual QCoro::Task<> write(QString deviceId, QString service, QString characteristic, QByteArray value)
        = 0;
    virtual QCoro::Task<> writeWithoutResponse(
        QString deviceId, QString service, QString characteristic, QByteArray value)
        = 0;
    virtual QCoro::Task<> disconnect(QString deviceId) = 0;
};

} // namespace corvanta
