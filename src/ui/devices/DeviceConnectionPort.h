#pragma once

#include "DiscoveredDevice.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace corvanta {

/// The sensor as the connection views see it.
struct SensorStatus {
    QString state = QStringLiteral("idle");
    /// Empty until the battery has been read on this connection.
    std::optional<int> batteryPercent;
};

/// The connection workflow as the connection views see it.
struct WorkflowStatus {
    bool hasBinding = false;
    QString reconnectState = QStringLiteral("idle");
    QString operation = QStringLiteral("idle");
    int attemptNumber = 0;
    int maxAttempts = 4;
    QString message;
};

/// What the status pill, the connection toast and the device panel need from the sensor service and the
/// connection workflow. Operations fail by throwing an exception whose message the user reads.
class DeviceConnectionPort {
public:
    using Unsubscribe = std::function<void()>;

    virtual ~DeviceConnectionPort() = default;

    /// Both subscriptions call back at once with the current value, then on every change.
    virtual Unsubscribe onSensorStatus(std::function<void(const SensorStatus&)> callback) = 0;
    virtual Unsubscribe onWorkflowStatus(std::function<void(const WorkflowStatus&)> callback) = 0;

    virtual QCoro::Task<> reconnectNow() = 0;
    virtual QCoro::Task<> forgetCurrentDevice() = 0;
    virtual QCoro::Task<std::vector<DiscoveredDevice>> discoverDevicesForSelection() = 0;
    virtual QCoro::Task<> connectDevice(DiscoveredDevice device) = 0;
    virtual QCoro::Task<> switchDevice(DiscoveredDevice device) = 0;
};

} // namespace corvanta
