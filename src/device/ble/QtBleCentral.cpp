#include "ble/QtBleCentral.h"

#include "BleError.h"
#include "ble/PlatformWait.h"
#include "ble/QtBlePeripheral.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QLoggingCategory>

#include <algorithm>

namespace corvanta {

namespace {

Q_LOGGING_CATEGORY(lcQtBle, "corvanta.device.qtble", QtInfoMsg)

// Qt (BlueZ) registers a scan's interest in the adapter's discovery and withdraws it only in stop(): an
// agent destroyed while active leaves its interest behind, and every later agent then waits for a
// discovery that nobody starts again.
struct StopAndDeleteLater {
    void operator()(QBluetoothDeviceDiscoveryAgent* agent) const
    {
        if (agent == nullptr)
            return;
        QObject::disconnect(agent, nullptr, nullptr, nullptr);
        if (agent->isActive())
            agent->stop();
        agent->deleteLater();
    }
};

class QtBleAdapter final : public BleAdapter {
public:
    QtBleAdapter(QBluetoothAddress address, QtBleCentral::Timeouts timeouts)
        : m_address(address)
        , m_timeouts(timeouts)
        , m_local(address.isNull() ? new QBluetoothLocalDevice() : new QBluetoothLocalDevice(address))
    {
        // A radio switched off ends the platform's discovery without telling the agent, which would
        // then look busy forever; the next scan starts a fresh one.
        QObject::connect(m_local.get(), &QBluetoothLocalDevice::hostModeStateChanged, m_local.get(),
            [this](QBluetoothLocalDevice::HostMode mode) {
                if (mode == QBluetoothLocalDevice::HostPoweredOff)
                    m_agent.reset();
            });
    }

    [[nodiscard]] const QBluetoothAddress& address() const noexcept { return m_address; }

    QCoro::Task<bool> isPoweredOn() override
    {
        co_return m_local->isValid() && m_local->hostMode() != QBluetoothLocalDevice::HostPoweredOff;
    }

    QCoro::Task<> startScan() override
    {
        if (m_agent && m_agent->isActive())
            co_return;
        m_agent.reset(new QBluetoothDeviceDiscoveryAgent(m_address));
        QBluetoothDeviceDiscoveryAgent* agent = m_agent.get();
        // Zero: no time limit, the scan runs until the agent is destroyed.
        agent->setLowEnergyDiscoveryTimeout(0);
        QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, agent,
            [this](const QBluetoothDeviceInfo& info) { remember(info); });
        QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, agent,
            [this](const QBluetoothDeviceInfo& info, QBluetoothDeviceInfo::Fields) { remember(info); });
        // Platforms that ignore the unlimited time-out end the scan on their own; keep it running.
        QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::finished, agent,
            [agent] { agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod); });
        // A failed scan is let go of, so the next one starts afresh. An adapter that went away (a
        // dongle pulled, bluetoothd restarted) comes back without the devices it knew: they must be
        // found again before a connect can reach them.
        QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, agent,
            [this, agent](QBluetoothDeviceDiscoveryAgent::Error error) {
                qCWarning(lcQtBle) << "scan error" << error << agent->errorString();
                if (m_agent.get() == agent)
                    m_agent.reset();
                if (error == QBluetoothDeviceDiscoveryAgent::InputOutputError)
                    m_peripherals.clear();
            });
        agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
        // Without a usable adapter Qt reports the failure from inside start().
        if (agent->error() != QBluetoothDeviceDiscoveryAgent::NoError) {
            const QString text = agent->errorString();
            if (m_agent.get() == agent)
                m_agent.reset();
            throw BleError(text.isEmpty() ? QStringLiteral("Bluetooth scan failed") : text);
        }
    }

    QCoro::Task<std::vector<std::shared_ptr<BlePeripheral>>> peripherals() override
    {
        co_return std::vector<std::shared_ptr<BlePeripheral>>(m_peripherals.begin(), m_peripherals.end());
    }

private:
    void remember(const QBluetoothDeviceInfo& info)
    {
        if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
            return;
        const QString id = QtBlePeripheral::idOf(info);
        for (const auto& known : m_peripherals) {
            if (known->id() == id) {
                known->update(info);
                return;
            }
        }
        m_peripherals.push_back(std::make_shared<QtBlePeripheral>(info, m_address, m_timeouts));
    }

    QBluetoothAddress m_address;
    QtBleCentral::Timeouts m_timeouts;
    LaterPtr<QBluetoothLocalDevice> m_local;
    std::unique_ptr<QBluetoothDeviceDiscoveryAgent, StopAndDeleteLater> m_agent;
    std::vector<std::shared_ptr<QtBlePeripheral>> m_peripherals;
};

} // namespace

QtBleCentral::QtBleCentral()
    : QtBleCentral(Timeouts {})
{
}

QtBleCentral::QtBleCentral(Timeouts timeouts)
    : m_timeouts(timeouts)
{
}

QtBleCentral::~QtBleCentral() = default;

QCoro::Task<std::vector<std::shared_ptr<BleAdapter>>> QtBleCentral::adapters()
{
    // Listed afresh every time, since adapters come and go (a USB dongle, a restarted bluetoothd); an
    // adapter listed before keeps its object, so its running scan and the peripherals it saw persist.
    std::vector<QBluetoothAddress> present;
    for (const QBluetoothHostInfo& host : QBluetoothLocalDevice::allDevices())
        present.push_back(host.address());
    // Some platforms (Android, WinRT) list no host but still offer their default adapter.
    if (present.empty() && QBluetoothLocalDevice().isValid())
        present.emplace_back();
    std::vector<std::shared_ptr<BleAdapter>> adapters;
    for (const QBluetoothAddress& address : present) {
        const auto known
            = std::find_if(m_adapters.begin(), m_adapters.end(), [&address](const auto& adapter) {
                  return static_cast<const QtBleAdapter&>(*adapter).address() == address;
              });
        adapters.push_back(
            known != m_adapters.end() ? *known : std::make_shared<QtBleAdapter>(address, m_timeouts));
    }
    m_adapters = adapters;
    co_return adapters;
}

} // namespace corvanta
