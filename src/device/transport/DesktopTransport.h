#pragma once

#include "ListenerList.h"
#include "SensorTransport.h"
#include "ble/BleBridge.h"

#include <QMetaObject>
#include <QPointer>

#include <memory>

namespace corvanta {

/// The sensor transport of the desktop: the BLE bridge's commands and events. Failures are the
/// bridge's BleError texts, passed through unchanged. The bridge's events are listened to from the
/// first scan or connect on; disconnect and write do not install the listeners.
class DesktopTransport final : public SensorTransport {
public:
    /// Shown when there is no bridge at all (no BLE central on this host).
    static const QString kNoDesktopHostMessage;

    /// Uses a bridge owned elsewhere; null means no desktop host and every command fails.
    explicit DesktopTransport(BleBridge* bridge);
    /// Owns the central and a bridge built over it.
    DesktopTransport(std::unique_ptr<BleCentral> central, Delay& delay, Clock& clock);
    ~DesktopTransport() override;

    QCoro::Task<std::vector<DiscoveredDevice>> scan() override;
    QCoro::Task<> connect(QString deviceId) override;
    QCoro::Task<> disconnect() override;
    QCoro::Task<> write(std::vector<std::uint8_t> bytes) override;
    Unsubscribe onData(DataCallback callback) override;
    Unsubscribe onStateChanged(StateCallback callback) override;
    void dispose() override;

    [[nodiscard]] bool listenersReady() const noexcept { return m_listenersReady; }
    [[nodiscard]] BleCentral* central() const noexcept { return m_ownedCentral.get(); }

private:
    BleBridge& requireBridge() const;
    void ensureListeners();

    std::unique_ptr<BleCentral> m_ownedCentral;
    std::unique_ptr<BleBridge> m_ownedBridge;
    QPointer<BleBridge> m_bridge;
    ListenerList<const SensorDataEvent&> m_dataListeners;
    ListenerList<const QString&> m_stateListeners;
    QMetaObject::Connection m_dataConnection;
    QMetaObject::Connection m_stateConnection;
    bool m_listenersReady = false;
};

} // namespace corvanta
