#pragma once

#include "DiscoveredDevice.h"
#include "SensorDataEvent.h"

#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace corvanta {

/// The one small asynchronous interface behind which each host reaches the sensor.
///
/// Failures are exceptions thrown from the coroutines: SensorTransportError (code + message) from the
/// Android and unsupported transports, BleError (text only) from the desktop bridge. Use
/// isUserActionable() / classifyBleError() to tell them apart. Everything runs on one thread; the
/// operations interleave only at their co_await points.
///
/// State words passed to state listeners: "idle", "scanning", "connecting", "discovering",
/// "subscribing", "connected", "disconnected", "error".
class SensorTransport {
public:
    using DataCallback = std::function<void(const SensorDataEvent&)>;
    using StateCallback = std::function<void(const QString&)>;
    /// Ends a subscription; safe to call more than once and after the transport is gone.
    using Unsubscribe = std::function<void()>;

    virtual ~SensorTransport() = default;

    virtual QCoro::Task<std::vector<DiscoveredDevice>> scan() = 0;
    /// Reports "connected" to the state listeners before the returned task completes.
    virtual QCoro::Task<> connect(QString deviceId) = 0;
    /// Reports "disconnected", also when nothing was connected.
    virtual QCoro::Task<> disconnect() = 0;
    virtual QCoro::Task<> write(std::vector<std::uint8_t> bytes) = 0;

    virtual Unsubscribe onData(DataCallback callback) = 0;
    virtual Unsubscribe onStateChanged(StateCallback callback) = 0;

    /// Releases listeners and native resources at application shutdown.
    virtual void dispose() = 0;
};

} // namespace corvanta
