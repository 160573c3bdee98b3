/*
 * Picks and builds the sensor transport for the host. The desktop gets a DesktopTransport over
 * either the virtual demo central or the Qt Bluetooth central. Android gets an AndroidTransport,
 * wrapped in OwningAndroidTransport so that the central and the plugin it uses live exactly as
 * long as it does. Any other host gets UnsupportedTransport. On the Qt Android path the wrapper
 * also watches the local Bluetooth device and passes power changes to
 * CentralBlePlugin::reportBluetoothEnabled.
 */
#include "transport/SensorTransportFactory.h"

#include "ble/QtBleCentral.h"
#include "transport/AndroidTransport.h"
#include "transport/CentralBlePlugin.h"
#include "transport/DesktopTransport.h"
#include "transport/UnsupportedTransport.h"
#include "virtual/LiveMotion.h"
#include "virtual/VirtualCentral.h"

#include <QBluetoothLocalDevice>
#include <QLoggingCategory>

namespace corvanta {

namespace {

Q_LOGGING_CATEGORY(lcTransport, "corvanta.device.transport", QtInfoMsg)

// Keeps the central and the plugin alive exactly as long as the transport that uses them.
class OwningAndroidTransport final : public SensorTransport {
public:
    // Members are built in declaration order, so m_transport is built after the plugin it refers
    // to and destroyed before it, and the plugin goes before the central; m_central is null when
    // the host supplies its own plugin.
    OwningAndroidTransport(
        std::unique_ptr<BleCentral> central, std::unique_ptr<BlePlugin> plugin, Delay& delay, Clock& clock)
        : m_central(std::move(central))
        , m_plugin(std::move(plugin))
        , m_transport(*m_plugin, delay, clock)
    {
    }

    // Every SensorTransport call is forwarded unchanged to the wrapped AndroidTransport.
    QCoro::Task<std::vector<DiscoveredDevice>> scan() override { return m_transport.scan(); }
    QCoro::Task<> connect(QString deviceId) override { return m_transport.connect(std::move(deviceId)); }
    QCoro::Task<> disconnect() override { return m_transport.disconnect(); }
    QCoro::Task<> write(std::vector<std::uint8_t> bytes) override
    {
        return m_transport.write(std::move(bytes));
    }
    Unsubscribe onData(DataCallback callback) override { return m_transport.onData(std::move(callback)); }
    Unsubscribe onStateChanged(StateCallback callback) override
    {
        return m_transport.onStateChanged(std::move(callback));
    }
    void dispose() override { m_transport.dispose(); }

    // The platform announces Bluetooth being switched on or off through the local device.
    void watchBluetoothPower(CentralBlePlugin& plugin)
    {
        m_power = std::make_unique<QBluetoothLocalDevice>();
        // With m_power as the context object, the connection ends when m_power is destroyed; as
        // the last member it is destroyed first, before the plugin the lambda refers to.
        QObject::connect(m_power.get(), &QBluetoothLocalDevice::hostModeStateChanged, m_power.get(),
            [&plugin](QBluetoothLocalDevice::HostMode mode) {
                // Only HostPoweredOff counts as disabled; every other host mode reports Bluetooth
                // as enabled.
                plugin.reportBluetoothEnabled(mode != QBluetoothLocalDevice::HostPoweredOff);
            });
    }

private:
    std::unique_ptr<BleCentral> m_central;
    std::unique_ptr<BlePlugin> m_plugin;
    AndroidTransport m_transport;
    std::unique_ptr<QBluetoothLocalDevice> m_power;
};

std::unique_ptr<SensorTransport> createQtAndroidTransport(Delay& delay, Clock& clock)
{
    auto central = std::make_unique<QtBleCentral>();
    auto plugin = std::make_unique<CentralBlePlugin>(*central, delay);
    // The reference is taken before ownership moves; the plugin object keeps its address inside
    // the wrapper.
    CentralBlePlugin& pluginRef = *plugin;
    auto transport
        = std::make_unique<OwningAndroidTransport>(std::move(central), std::move(plugin), delay, clock);
    transport->watchBluetoothPower(pluginRef);
    return transport;
}

} // namespace

SensorHost defaultSensorHost()
{
#ifdef Q_OS_ANDROID
    return SensorHost::Android;
#else
    return SensorHost::Desktop;
#endif
}

std::unique_ptr<SensorTransport> createSensorTransport(
    SensorTransportOptions options, Delay& delay, Clock& clock)
{
    switch (options.host) {
    case SensorHost::Desktop: {
        if (options.demo) {
            std::shared_ptr<MotionSource> motion = options.demoMotion;
            if (!motion)
                motion = std::make_shared<LiveMotion>();
            return std::make_unique<DesktopTransport>(
                VirtualCentral::createDemo(delay, clock, motion), delay, clock);
        }
        return std::make_unique<DesktopTransport>(std::make_unique<QtBleCentral>(), delay, clock);
    }
    case SensorHost::Android:
        if (options.plugin)
            return std::make_unique<OwningAndroidTransport>(nullptr, std::move(options.plugin), delay, clock);
        qCDebug(lcTransport) << "Android host: Bluetooth LE plugin over the Qt Bluetooth central";
        return createQtAndroidTransport(delay, clock);
    case SensorHost::Unsupported:
        break;
    }
    // Reached for SensorHost::Unsupported and for any value outside the enum.
    return std::make_unique<UnsupportedTransport>();
}

} // namespace corvanta
