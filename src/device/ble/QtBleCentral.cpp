#include "ble/QtBleCentral.h"

#include "BleError.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QLoggingCategory>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QTimer>

#include <coroutine>
#include <map>
#include <optional>

namespace corvanta {

namespace {

Q_LOGGING_CATEGORY(lcQtBle, "corvanta.device.qtble", QtInfoMsg)

QString uuidText(const QBluetoothUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toLower();
}

// One platform callback awaited with a time-out: the first of success, failure or time-out wins.
class PlatformWait {
public:
    PlatformWait()
        : m_state(std::make_shared<State>())
    {
    }

    void succeed() const { finish(m_state, std::nullopt); }
    void fail(const QString& text) const { finish(m_state, text); }
    [[nodiscard]] bool isDone() const { return m_state->done; }

    QCoro::Task<> wait(std::chrono::milliseconds timeout, QString timeoutText) const
    {
        const auto state = m_state;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [state, timeoutText] { finish(state, timeoutText); });
        timer.start(timeout);
        // A named awaiter: GCC 12 mishandles aggregate temporaries inside co_await.
        Awaiter finished {state};
        co_await finished;
        if (state->error)
            throw BleError(*state->error);
    }

private:
    struct State {
        bool done = false;
        std::optional<QString> error;
        std::coroutine_handle<> waiter;
    };

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> handle) { state->waiter = handle; }
        void await_resume() const noexcept { }
    };

    static void finish(const std::shared_ptr<State>& state, std::optional<QString> error)
    {
        if (state->done)
            return;
        state->done = true;
        state->error = std::move(error);
        if (const auto waiter = std::exchange(state->waiter, {}))
            waiter.resume();
    }

    std::shared_ptr<State> m_state;
};

BleCharacteristicProperties toProperties(QLowEnergyCharacteristic::PropertyTypes types)
{
    return {.read = types.testFlag(QLowEnergyCharacteristic::Read),
        .write = types.testFlag(QLowEnergyCharacteristic::Write),
        .writeWithoutResponse = types.testFlag(QLowEnergyCharacteristic::WriteNoResponse),
        .notify = types.testFlag(QLowEnergyCharacteristic::Notify),
        .indicate = types.testFlag(QLowEnergyCharacteristic::Indicate)};
}

// The identifier the bridge reports: the device address where the platform exposes it, otherwise
// (Apple platforms) the platform's device UUID.
QString peripheralId(const QBluetoothDeviceInfo& info)
{
    if (!info.address().isNull())
        return info.address().toString().toUpper();
    return uuidText(info.deviceUuid());
}

class QtBlePeripheral final : public BlePeripheral, public std::enable_shared_from_this<QtBlePeripheral> {
public:
    QtBlePeripheral(
        const QBluetoothDeviceInfo& info, QBluetoothAddress localAdapter, QtBleCentral::Timeouts timeouts)
        : m_info(info)
        , m_id(peripheralId(info))
        , m_localAdapter(localAdapter)
        , m_timeouts(timeouts)
        , m_stream(std::make_shared<BleNotificationStream>())
    {
        m_stream->finish();
    }

    ~QtBlePeripheral() override { m_stream->finish(); }

    void update(const QBluetoothDeviceInfo& info) { m_info = info; }

    [[nodiscard]] QString id() const override { return m_id; }

    QCoro::Task<std::optional<BlePeripheralProperties>> properties() override
    {
        BlePeripheralProperties properties;
        if (!m_info.name().isEmpty())
            properties.localName = m_info.name();
        properties.address = m_info.address().isNull() ? QString() : m_info.address().toString().toUpper();
        co_return properties;
    }

    QCoro::Task<bool> isConnected() override
    {
        if (!m_controller)
            co_return false;
        const auto state = m_controller->state();
        co_return state == QLowEnergyController::ConnectedState
            || state == QLowEnergyController::DiscoveringState
            || state == QLowEnergyController::DiscoveredState;
    }

    QCoro::Task<> connect() override
    {
        const auto self = shared_from_this();
        resetLink();
        m_controller.reset(QLowEnergyController::createCentral(m_info, m_localAdapter));
        QLowEnergyController* controller = m_controller.get();
        QObject::connect(
            controller, &QLowEnergyController::disconnected, controller, [this] { m_stream->finish(); });
        PlatformWait connected;
        QObject context;
        QObject::connect(
            controller, &QLowEnergyController::connected, &context, [connected] { connected.succeed(); });
        QObject::connect(controller, &QLowEnergyController::errorOccurred, &context,
            [connected, controller](
                QLowEnergyController::Error) { connected.fail(controller->errorString()); });
        QObject::connect(controller, &QLowEnergyController::disconnected, &context,
            [connected] { connected.fail(QStringLiteral("Device disconnected while connecting")); });
        m_stream = std::make_shared<BleNotificationStream>();
        controller->connectToDevice();
        try {
            co_await connected.wait(m_timeouts.connect, QStringLiteral("Connection timed out"));
        } catch (...) {
            m_stream->finish();
            throw;
        }
    }

    QCoro::Task<> disconnect() override
    {
        const auto self = shared_from_this();
        if (!m_controller || m_controller->state() == QLowEnergyController::UnconnectedState) {
            m_stream->finish();
            co_return;
        }
        QLowEnergyController* controller = m_controller.get();
        PlatformWait disconnected;
        QObject context;
        QObject::connect(controller, &QLowEnergyController::disconnected, &context,
            [disconnected] { disconnected.succeed(); });
        controller->disconnectFromDevice();
        try {
            co_await disconnected.wait(m_timeouts.disconnect, QStringLiteral("Disconnect timed out"));
        } catch (const BleError& error) {
            qCDebug(lcQtBle) << m_id << error.message();
        }
        m_stream->finish();
    }

    QCoro::Task<> discoverServices() override
    {
        const auto self = shared_from_this();
        QLowEnergyController* controller = requireController();
        // A link kept from before (the facility still held it connected) may have lost its stream.
        if (m_stream->isEnded())
            m_stream = std::make_shared<BleNotificationStream>();
        // Qt ignores discoverServices() on a link that has already discovered them: no signal ever
        // comes. The service objects of that discovery stay valid, and so do their notifications.
        if (controller->state() == QLowEnergyController::DiscoveredState) {
            if (m_services.empty())
                co_await createServiceObjects(controller);
            co_return;
        }
        m_services.clear();
        m_characteristics.clear();
        PlatformWait discovered;
        {
            QObject context;
            QObject::connect(controller, &QLowEnergyController::discoveryFinished, &context,
                [discovered] { discovered.succeed(); });
            QObject::connect(controller, &QLowEnergyController::errorOccurred, &context,
                [discovered, controller](
                    QLowEnergyController::Error) { discovered.fail(controller->errorString()); });
            QObject::connect(controller, &QLowEnergyController::disconnected, &context,
                [discovered] { discovered.fail(QStringLiteral("Device disconnected")); });
            controller->discoverServices();
            co_await discovered.wait(m_timeouts.discovery, QStringLiteral("Service discovery timed out"));
        }
        co_await createServiceObjects(controller);
    }

    [[nodiscard]] std::vector<BleCharacteristic> characteristics() const override
    {
        return m_characteristics;
    }

    // The service objects carry the notifications: they must live as long as the link.
    QCoro::Task<> createServiceObjects(QLowEnergyController* controller)
    {
        const auto self = shared_from_this();
        m_characteristics.clear();
        for (const QBluetoothUuid& serviceUuid : controller->services()) {
            std::unique_ptr<QLowEnergyService> service(controller->createServiceObject(serviceUuid));
            if (!service)
                continue;
            QLowEnergyService* raw = service.get();
            PlatformWait details;
            QObject context;
            QObject::connect(raw, &QLowEnergyService::stateChanged, &context,
                [details](QLowEnergyService::ServiceState state) {
                    if (state == QLowEnergyService::RemoteServiceDiscovered)
                        details.succeed();
                });
            QObject::connect(raw, &QLowEnergyService::errorOccurred, &context,
                [details](QLowEnergyService::ServiceError error) {
                    details.fail(QStringLiteral("Service detail discovery failed (%1)").arg(int(error)));
                });
            raw->discoverDetails();
            co_await details.wait(m_timeouts.discovery, QStringLiteral("Service detail discovery timed out"));
            const QString serviceText = uuidText(serviceUuid);
            for (const QLowEnergyCharacteristic& characteristic : raw->characteristics())
                m_characteristics.push_back({uuidText(characteristic.uuid()), serviceText,
                    toProperties(characteristic.properties())});
            QObject::connect(raw, &QLowEnergyService::characteristicChanged, raw,
                [this](const QLowEnergyCharacteristic& characteristic, const QByteArray& value) {
                    m_stream->deliver(uuidText(characteristic.uuid()), value);
                });
            m_services.emplace(serviceText, std::move(service));
        }
    }

    QCoro::Task<> subscribe(BleCharacteristic characteristic) override
    {
        const auto self = shared_from_this();
        auto [service, qtCharacteristic] = find(characteristic);
        const QLowEnergyDescriptor configuration
            = qtCharacteristic.descriptor(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
        if (!configuration.isValid())
            throw BleError(QStringLiteral("Characteristic has no client configuration descriptor"));
        PlatformWait written;
        QObject context;
        QObject::connect(service, &QLowEnergyService::descriptorWritten, &context,
            [written](const QLowEnergyDescriptor&, const QByteArray&) { written.succeed(); });
        QObject::connect(service, &QLowEnergyService::errorOccurred, &context,
            [written](QLowEnergyService::ServiceError error) {
                written.fail(QStringLiteral("Subscribing failed (%1)").arg(int(error)));
            });
        service->writeDescriptor(configuration,
            characteristic.properties.notify ? QLowEnergyCharacteristic::CCCDEnableNotification
                                             : QLowEnergyCharacteristic::CCCDEnableIndication);
        co_await written.wait(m_timeouts.subscribe, QStringLiteral("Subscribing timed out"));
    }

    std::shared_ptr<BleNotificationStream> notifications() override { return m_stream; }

    QCoro::Task<> write(BleCharacteristic characteristic, QByteArray data, BleWriteType type) override
    {
        const auto self = shared_from_this();
        auto [service, qtCharacteristic] = find(characteristic);
        if (type == BleWriteType::WithoutResponse) {
            // The platform confirms nothing for these; success means the request was queued.
            service->writeCharacteristic(qtCharacteristic, data, QLowEnergyService::WriteWithoutResponse);
            co_return;
        }
        PlatformWait written;
        QObject context;
        QObject::connect(service, &QLowEnergyService::characteristicWritten, &context,
            [written](const QLowEnergyCharacteristic&, const QByteArray&) { written.succeed(); });
        QObject::connect(service, &QLowEnergyService::errorOccurred, &context,
            [written](QLowEnergyService::ServiceError error) {
                written.fail(QStringLiteral("Write failed (%1)").arg(int(error)));
            });
        service->writeCharacteristic(qtCharacteristic, data, QLowEnergyService::WriteWithResponse);
        co_await written.wait(m_timeouts.write, QStringLiteral("Write timed out"));
    }

private:
    QLowEnergyController* requireController() const
    {
        if (!m_controller || m_controller->state() == QLowEnergyController::UnconnectedState)
            throw BleError(QStringLiteral("Device not connected"));
        return m_controller.get();
    }

    std::pair<QLowEnergyService*, QLowEnergyCharacteristic> find(
        const BleCharacteristic& characteristic) const
    {
        requireController();
        const auto service = m_services.find(characteristic.serviceUuid.toLower());
        if (service == m_services.end())
            throw BleError(QStringLiteral("Service not discovered"));
        const QLowEnergyCharacteristic found
            = service->second->characteristic(QBluetoothUuid(QUuid::fromString(characteristic.uuid)));
        if (!found.isValid())
            throw BleError(QStringLiteral("Characteristic not found"));
        return {service->second.get(), found};
    }

    void resetLink()
    {
        m_services.clear();
        m_characteristics.clear();
        m_controller.reset();
        m_stream->finish();
    }

    QBluetoothDeviceInfo m_info;
    QString m_id;
    QBluetoothAddress m_localAdapter;
    QtBleCentral::Timeouts m_timeouts;
    std::shared_ptr<BleNotificationStream> m_stream;
    std::map<QString, std::unique_ptr<QLowEnergyService>> m_services;
    std::vector<BleCharacteristic> m_characteristics;
    std::unique_ptr<QLowEnergyController> m_controller;
};

class QtBleAdapter final : public BleAdapter {
public:
    QtBleAdapter(QBluetoothAddress address, QtBleCentral::Timeouts timeouts)
        : m_address(address)
        , m_timeouts(timeouts)
    {
    }

    QCoro::Task<bool> isPoweredOn() override
    {
        const QBluetoothLocalDevice local
            = m_address.isNull() ? QBluetoothLocalDevice() : QBluetoothLocalDevice(m_address);
        co_return local.isValid() && local.hostMode() != QBluetoothLocalDevice::HostPoweredOff;
    }

    QCoro::Task<> startScan() override
    {
        if (m_agent && m_agent->isActive())
            co_return;
        m_agent = std::make_unique<QBluetoothDeviceDiscoveryAgent>(m_address);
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
        QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, agent,
            [agent](QBluetoothDeviceDiscoveryAgent::Error error) {
                qCWarning(lcQtBle) << "scan error" << error << agent->errorString();
            });
        agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
        // Without a usable adapter Qt reports the failure from inside start().
        if (agent->error() != QBluetoothDeviceDiscoveryAgent::NoError) {
            const QString text = agent->errorString();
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
        const QString id = peripheralId(info);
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
    std::unique_ptr<QBluetoothDeviceDiscoveryAgent> m_agent;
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
    if (m_adapters.empty()) {
        const QList<QBluetoothHostInfo> hosts = QBluetoothLocalDevice::allDevices();
        for (const QBluetoothHostInfo& host : hosts)
            m_adapters.push_back(std::make_shared<QtBleAdapter>(host.address(), m_timeouts));
        // Some platforms (Android, WinRT) list no host but still offer their default adapter.
        if (m_adapters.empty() && QBluetoothLocalDevice().isValid())
            m_adapters.push_back(std::make_shared<QtBleAdapter>(QBluetoothAddress(), m_timeouts));
    }
    co_return m_adapters;
}

} // namespace corvanta
