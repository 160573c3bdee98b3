#pragma once

#include "SensorTransport.h"

namespace corvanta {

/// The transport of a host that cannot reach Bluetooth devices: scan, connect and write fail with
/// SensorTransportError "unsupported"; nothing else does anything.
class UnsupportedTransport final : public SensorTransport {
public:
    static const QString kUnsupportedMessage;

    QCoro::Task<std::vector<DiscoveredDevice>> scan() override;
    QCoro::Task<> connect(QString deviceId) override;
    QCoro::Task<> disconnect() override;
    QCoro::Task<> write(std::vector<std::uint8_t> bytes) override;
    Unsubscribe onData(DataCallback callback) override;
    Unsubscribe onStateChanged(StateCallback callback) override;
    void dispose() override;
};

} // namespace corvanta
