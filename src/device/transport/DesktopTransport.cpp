/*
 * Passes sensor transport commands to a BleBridge and republishes the bridge's data and state
 * signals to the two listener lists. The bridge is either owned elsewhere and held through a
 * QPointer, which reads as null once that bridge is destroyed, or built here over an owned
 * central. requireBridge turns a missing bridge into a BleError carrying kNoDesktopHostMessage.
 * ensureListeners wires the two signals at most once, until dispose clears the flag.
 */
#include "transport/DesktopTransport.h"

#include "BleError.h"

namespace corvanta {

const QString DesktopTransport::kNoDesktopHostMessage = QStringLiteral(
    "蓝牙扫描仅在 Corvanta 桌面应用中可用：请启动桌面开发版本，并在它打开的应用窗口中操作。");

DesktopTransport::DesktopTransport(BleBridge* bridge)
    : m_bridge(bridge)
{
}

// m_ownedCentral is declared before m_ownedBridge, so the central exists when the bridge is built
// over it and outlives the bridge on destruction.
DesktopTransport::DesktopTransport(std::unique_ptr<BleCentral> central, Delay& delay, Clock& clock)
    : m_ownedCentral(std::move(central))
    , m_ownedBridge(std::make_unique<BleBridge>(*m_ownedCentral, delay, clock))
    , m_bridge(m_ownedBridge.get())
{
}

DesktopTransport::~DesktopTransport()
{
    // Both lambdas capture this, so they must not fire after the transport is gone.
    QObject::disconnect(m_dataConnection);
    QObject::disconnect(m_stateConnection);
}

QCoro::Task<std::vector<DiscoveredDevice>> DesktopTransport::scan()
{
    BleBridge& bridge = requireBridge();
    // Runs after requireBridge, so m_bridge is non-null when ensureListeners connects to it.
    ensureListeners();
    const std::vector<BleDeviceInfo> found = co_await bridge.bleScan();
    std::vector<DiscoveredDevice> devices;
    devices.reserve(found.size());
    for (const auto& info : found)
        devices.push_back({info.id, info.name, info.address});
    co_return devices;
}

QCoro::Task<> DesktopTransport::connect(QString deviceId)
{
    BleBridge& bridge = requireBridge();
    ensureListeners();
    co_await bridge.bleConnect(deviceId);
}

QCoro::Task<> DesktopTransport::disconnect()
{
    co_await requireBridge().bleDisconnect();
}

QCoro::Task<> DesktopTransport::write(std::vector<std::uint8_t> bytes)
{
    co_await requireBridge().bleWrite(std::move(bytes));
}

SensorTransport::Unsubscribe DesktopTransport::onData(DataCallback callback)
{
    return m_dataListeners.add(std::move(callback));
}

SensorTransport::Unsubscribe DesktopTransport::onStateChanged(StateCallback callback)
{
    return m_stateListeners.add(std::move(callback));
}

void DesktopTransport::dispose()
{
    // The listener sets stay: a later scan or connect installs the event listeners again.
    QObject::disconnect(m_dataConnection);
    QObject::disconnect(m_stateConnection);
    // Cleared so that the next scan or connect connects to the signals again.
    m_listenersReady = false;
}

BleBridge& DesktopTransport::requireBridge() const
{
    if (!m_bridge)
        throw BleError(kNoDesktopHostMessage);
    return *m_bridge;
}

void DesktopTransport::ensureListeners()
{
    // Without this guard each scan or connect would add another connection, and every event would
    // reach the listeners once per connection.
    if (m_listenersReady)
        return;
    m_dataConnection = QObject::connect(
        m_bridge.data(), &BleBridge::dataEvent, [this](const BleDataPayload& payload) {
            // The integer millisecond timestamp is widened to double for the event.
            m_dataListeners.notify(SensorDataEvent {payload.data, static_cast<double>(payload.timestampMs)});
        });
    m_stateConnection = QObject::connect(m_bridge.data(), &BleBridge::stateEvent,
        [this](const BleStatePayload& payload) { m_stateListeners.notify(payload.state); });
    m_listenersReady = true;
}

} // namespace corvanta
