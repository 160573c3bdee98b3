/*
 * Declares the Android sensor transport: the SensorTransport operations, read-only accessors for
 * the last state word and the connected device, and the private guard, initialisation and clean-up
 * helpers its coroutines chain together.
 */
#pragma once

#include "ListenerList.h"
#include "SensorTransport.h"
#include "time/Clock.h"
#include "time/Delay.h"
#include "transport/BlePlugin.h"

#include <chrono>
#include <memory>
#include <optional>

namespace corvanta {

/// The sensor transport of the Android host, over its Bluetooth LE plugin. Failures are thrown as
/// SensorTransportError (classified plugin errors). State words are reported only when they change;
/// a scan while a device is connected reports none.
class AndroidTransport final : public SensorTransport {
public:
    // How long scan() keeps the plugin scan running before stopping it and returning what it
    // found.
    static constexpr std::chrono::milliseconds kScanDuration {3000};

    // The plugin, delay and clock are held by reference and must outlive the transport.
    AndroidTransport(BlePlugin& plugin, Delay& delay, Clock& clock);
    ~AndroidTransport() override;

    QCoro::Task<std::vector<DiscoveredDevice>> scan() override;
    QCoro::Task<> connect(QString deviceId) override;
    QCoro::Task<> disconnect() override;
    QCoro::Task<> write(std::vector<std::uint8_t> bytes) override;
    Unsubscribe onData(DataCallback callback) override;
    Unsubscribe onStateChanged(StateCallback callback) override;
    void dispose() override;

    // Starts as idle and changes only through emitState, so it holds the last word sent to state
    // listeners, or idle before any.
    [[nodiscard]] const QString& currentState() const noexcept { return m_currentState; }
    [[nodiscard]] const std::optional<QString>& connectedDeviceId() const noexcept
    {
        return m_connectedDeviceId;
    }

private:
    struct Initialization;
    struct Guard;

    QCoro::Task<> ensureReady();
    QCoro::Task<> initialize(std::shared_ptr<Initialization> initialization);
    QCoro::Task<> cleanupConnection(bool requestDisconnect);
    QCoro::Task<> finishDispose(bool stopScan, bool stopEnabledNotifications);
    void handleNativeDisconnect(const QString& deviceId);
    void publishData(const QByteArray& value);
    void emitState(const QString& state);

    BlePlugin& m_plugin;
    Delay& m_delay;
    Clock& m_clock;
    // Copied by every coroutine and held weakly by every plugin callback, so both can detect that
    // the transport was destroyed.
    std::shared_ptr<Guard> m_guard;
    // Null until the first operation and again after a failed initialisation, so the next
    // operation retries.
    std::shared_ptr<Initialization> m_initialization;
    ListenerList<const SensorDataEvent&> m_dataListeners;
    ListenerList<const QString&> m_stateListeners;
    std::optional<QString> m_connectedDeviceId;
    QString m_currentState = QStringLiteral("idle");
    bool m_writeWithoutResponse = false;
    bool m_scanning = false;
    bool m_notificationsStarted = false;
    bool m_enabledNotificationsStarted = false;
    // True while disconnect() runs, so link-lost callbacks arriving during it are ignored.
    bool m_intentionalDisconnect = false;
};

} // namespace corvanta
