/*
 * Stands in for the BLE plugin in device tests, answering from public fields that a test fills in
 * beforehand. Each override first appends a text line to calls, so a call still shows up when it
 * then throws. It throws when the matching error field is set; otherwise it stores any callback it
 * was given and finishes without suspending. Tests later drive events by calling the stored
 * callbacks or loseLink. Disconnect callbacks are kept per device id, but only the latest enabled,
 * notification and scan callback is kept.
 */
#pragma once

#include "transport/BlePlugin.h"

#include <QStringList>

#include <map>
#include <optional>
#include <stdexcept>

namespace corvanta::testing {

/// A scripted Android Bluetooth LE plugin: answers at once from its script and logs every call.
/// Like the platform, a requested disconnect also fires the device's disconnect callback.
class FakeBlePlugin final : public BlePlugin {
public:
    // Ordered log of every call, as "name" or "name:deviceId[:detail]", for tests to compare
    // exactly.
    QStringList calls;
    std::optional<QString> initializeError;
    // Returned by isEnabled; true unless a test switches Bluetooth off.
    bool enabled = true;
    std::vector<BlePluginScanResult> scanResults;
    std::optional<QString> scanError;
    // Service list per device id; getServices answers an empty list for any id not present.
    std::map<QString, std::vector<BlePluginService>> services;
    // Error text per device id; connect throws it and then registers no disconnect callback for
    // that device.
    std::map<QString, QString> connectErrors;
    std::function<void(bool)> enabledCallback;
    std::map<QString, std::function<void(const QString&)>> disconnectCallbacks;
    std::function<void(const QByteArray&)> notificationCallback;
    std::function<void(const BlePluginScanResult&)> scanCallback;

    // The default properties give the first characteristic notify and the second
    // write-without-response; a test passes other properties to build a service lacking one of
    // these abilities.
    static BlePluginService sensorService(BleCharacteristicProperties notify = {.notify = true},
        BleCharacteristicProperties write = {.writeWithoutResponse = true})
    {
        return {QStringLiteral("0000FFE5-0000-1000-8000-00805F9A34FB"),
            {{QStringLiteral("0000ffe4-0000-1000-8000-00805f9a34fb"), notify},
                {QStringLiteral("0000ffe9-0000-1000-8000-00805f9a34fb"), write}}};
    }

    QCoro::Task<> initialize(bool androidNeverForLocation) override
    {
        calls << (androidNeverForLocation ? QStringLiteral("initialize:neverForLocation")
                                          : QStringLiteral("initialize"));
        // Logged before throwing, so calls shows the failed initialize too.
        if (initializeError)
            throw std::runtime_error(initializeError->toStdString());
        co_return;
    }
    QCoro::Task<bool> isEnabled() override
    {
        calls << QStringLiteral("isEnabled");
        co_return enabled;
    }
    QCoro::Task<> startEnabledNotifications(std::function<void(bool)> callback) override
    {
        calls << QStringLiteral("startEnabledNotifications");
        enabledCallback = std::move(callback);
        co_return;
    }
    QCoro::Task<> stopEnabledNotifications() override
    {
        calls << QStringLiteral("stopEnabledNotifications");
        co_return;
    }
    // Scan results are replayed synchronously before the task finishes, so the caller's callback
    // has seen all of them by the time its await returns.
    QCoro::Task<> requestLEScan(
        bool allowDuplicates, std::function<void(const BlePluginScanResult&)> callback) override
    {
        calls << (allowDuplicates ? QStringLiteral("requestLEScan:duplicates")
                                  : QStringLiteral("requestLEScan"));
        // The error is thrown before the callback is stored, so a failed scan leaves scanCallback
        // as it was.
        if (scanError)
            throw std::runtime_error(scanError->toStdString());
        // Copied rather than moved because the same callback is still used for the replay below;
        // tests can push more results through scanCallback later.
        scanCallback = callback;
        for (const auto& result : scanResults)
            callback(result);
        co_return;
    }
    QCoro::Task<> stopLEScan() override
    {
        calls << QStringLiteral("stopLEScan");
        co_return;
    }
    QCoro::Task<> connect(QString deviceId, std::function<void(const QString&)> onDisconnect) override
    {
        calls << QStringLiteral("connect:") + deviceId;
        if (const auto error = connectErrors.find(deviceId); error != connectErrors.end())
            throw std::runtime_error(error->second.toStdString());
        // A repeated connect to the same id replaces the earlier callback.
        disconnectCallbacks[deviceId] = std::move(onDisconnect);
        co_return;
    }
    QCoro::Task<std::vector<BlePluginService>> getServices(QString deviceId) override
    {
        calls << QStringLiteral("getServices:") + deviceId;
        const auto found = services.find(deviceId);
        co_return found == services.end() ? std::vector<BlePluginService> {} : found->second;
    }
    QCoro::Task<> startNotifications(QString deviceId, QString, QString characteristic,
        std::function<void(const QByteArray&)> callback) override
    {
        // Only the first eight characters of the characteristic go into the log; the service
        // argument is ignored.
        calls << QStringLiteral("startNotifications:%1:%2").arg(deviceId, characteristic.left(8));
        // A single slot, so notifications from a second device would overwrite the first device's
        // callback.
        notificationCallback = std::move(callback);
        co_return;
    }
    QCoro::Task<> stopNotifications(QString deviceId, QString, QString) override
    {
        calls << QStringLiteral("stopNotifications:") + deviceId;
        co_return;
    }
    QCoro::Task<> write(QString deviceId, QString, QString, QByteArray value) override
    {
        // Bytes are logged as lowercase hex so tests can compare written commands as text.
        calls << QStringLiteral("write:%1:%2").arg(deviceId, QString::fromLatin1(value.toHex()));
        co_return;
    }
    QCoro::Task<> writeWithoutResponse(QString deviceId, QString, QString, QByteArray value) override
    {
        calls
            << QStringLiteral("writeWithoutResponse:%1:%2").arg(deviceId, QString::fromLatin1(value.toHex()));
        co_return;
    }
    QCoro::Task<> disconnect(QString deviceId) override
    {
        calls << QStringLiteral("disconnect:") + deviceId;
        // The entry stays in the map, so a later disconnect or loseLink for the same id fires the
        // callback again.
        if (const auto callback = disconnectCallbacks.find(deviceId); callback != disconnectCallbacks.end())
            callback->second(deviceId);
        co_return;
    }

    /// The link is lost without anybody asking (out of range, sensor switched off).
    void loseLink(const QString& deviceId)
    {
        // Same firing as disconnect but leaves no entry in calls, so tests can tell a lost link
        // from a requested one.
        if (const auto callback = disconnectCallbacks.find(deviceId); callback != disconnectCallbacks.end())
            callback->second(deviceId);
    }
};

} // namespace corvanta::testing
