/*
 * Drives one peripheral through Qt's low-energy controller. connect() makes a fresh controller and
 * notification stream. discoverServices() and createServiceObjects() build one service object per
 * discovered service and record its characteristics, which subscribe() and write() then reach
 * through find(). Each platform step awaits a PlatformWait whose signal connections hang on a
 * local context QObject, so they are cut when that step's scope ends. The controller, the service
 * map, the characteristic list and the stream make up one link's state, and releaseLink() drops
 * them together. Coroutines hold shared_from_this() across suspensions and, after each await,
 * compare m_controller with the controller they began on.
 */
#include "ble/QtBlePeripheral.h"

#include "BleError.h"

#include <QLoggingCategory>

namespace corvanta {

namespace {

// Uses the same category name as the central, so the messages of both files are switched on and
// off together.
Q_LOGGING_CATEGORY(lcQtBle, "corvanta.device.qtble", QtInfoMsg)

QString uuidText(const QBluetoothUuid& uuid)
{
    // Gives forms such as 0000ffe4-0000-1000-8000-00805f9a34fb. The service map is keyed on this
    // text, and find() lowers its input to match.
    return uuid.toString(QUuid::WithoutBraces).toLower();
}

BleCharacteristicProperties toProperties(QLowEnergyCharacteristic::PropertyTypes types)
{
    // Each Qt flag maps to its own field; Qt flags without a field here are dropped.
    return {.read = types.testFlag(QLowEnergyCharacteristic::Read),
        .write = types.testFlag(QLowEnergyCharacteristic::Write),
        .writeWithoutResponse = types.testFlag(QLowEnergyCharacteristic::WriteNoResponse),
        .notify = types.testFlag(QLowEnergyCharacteristic::Notify),
        .indicate = types.testFlag(QLowEnergyCharacteristic::Indicate)};
}

QString serviceErrorText(QLowEnergyService::ServiceError error)
{
    // NoError and UnknownError leave the switch and get the generic text after it.
    switch (error) {
    case QLowEnergyService::OperationError:
        return QStringLiteral("operation not possible in this state");
    case QLowEnergyService::CharacteristicWriteError:
        return QStringLiteral("the device refused the write");
    case QLowEnergyService::DescriptorWriteError:
        return QStringLiteral("the device refused the descriptor write");
    case QLowEnergyService::CharacteristicReadError:
    case QLowEnergyService::DescriptorReadError:
        return QStringLiteral("the device refused the read");
    case QLowEnergyService::NoError:
    case QLowEnergyService::UnknownError:
        break;
    }
    return QStringLiteral("unknown error");
}

// Ends `wait` when the service reports an error or the link goes, for as long as `context` lives.
void failOnServiceError(const QObject& context, QLowEnergyService* service, QLowEnergyController* controller,
    const PlatformWait& wait, const QString& failure)
{
    // The wait is captured by copy; copies share one state, so failing the copy ends the caller's
    // wait. The connections end when `context` is destroyed.
    QObject::connect(service, &QLowEnergyService::errorOccurred, &context,
        [wait, failure](QLowEnergyService::ServiceError error) {
            // For example, "Write failed: the device refused the write".
            wait.fail(QStringLiteral("%1: %2").arg(failure, serviceErrorText(error)));
        });
    // A link that drops during the step ends the wait at once instead of letting it time out.
    QObject::connect(controller, &QLowEnergyController::disconnected, &context,
        [wait] { wait.fail(QStringLiteral("Device disconnected")); });
}

} // namespace

QtBlePeripheral::QtBlePeripheral(
    const QBluetoothDeviceInfo& info, QBluetoothAddress localAdapter, QtBleCentral::Timeouts timeouts)
    : m_info(info)
    , m_id(idOf(info))
    , m_localAdapter(localAdapter)
    , m_timeouts(timeouts)
    , m_stream(std::make_shared<BleNotificationStream>())
{
    // A new handle has no link, so notifications() before any connect returns a stream that is
    // already ended.
    m_stream->finish();
}

QtBlePeripheral::~QtBlePeripheral()
{
    // Service objects are released before the controller they were created from. Finishing the
    // stream afterwards tells any listener that this handle's link is over.
    m_services.clear();
    m_controller.reset();
    m_stream->finish();
}

QString QtBlePeripheral::idOf(const QBluetoothDeviceInfo& info)
{
    // With an address, the id is its upper-case colon text. Platforms that hide addresses give a
    // null address, and the lower-case device UUID is used instead. The adapter merges scan
    // results on this id.
    if (!info.address().isNull())
        return info.address().toString().toUpper();
    return uuidText(info.deviceUuid());
}

QCoro::Task<std::optional<BlePeripheralProperties>> QtBlePeripheral::properties()
{
    BlePeripheralProperties properties;
    // The optional is always filled here. A nameless device gets no localName, and one with a null
    // address gets an empty address text.
    if (!m_info.name().isEmpty())
        properties.localName = m_info.name();
    properties.address = m_info.address().isNull() ? QString() : m_info.address().toString().toUpper();
    co_return properties;
}

QCoro::Task<bool> QtBlePeripheral::isConnected()
{
    if (!m_controller)
        co_return false;
    const auto state = m_controller->state();
    // The discovering and discovered states are links too. Connecting, closing, advertising and
    // unconnected all count as not connected.
    co_return state == QLowEnergyController::ConnectedState || state == QLowEnergyController::DiscoveringState
        || state == QLowEnergyController::DiscoveredState;
}

QCoro::Task<> QtBlePeripheral::connect()
{
    // Keeps this object alive across the await even if the caller drops its last handle meanwhile.
    const auto self = shared_from_this();
    // Any earlier link is released first (disconnect requested, services dropped, stream ended),
    // so every attempt starts on a new controller.
    releaseLink();
    m_controller.reset(QLowEnergyController::createCentral(m_info, m_localAdapter));
    QLowEnergyController* controller = m_controller.get();
    // This connection lives as long as the controller, not just this step. A later link loss ends
    // whichever stream is current when it fires.
    QObject::connect(
        controller, &QLowEnergyController::disconnected, controller, [this] { m_stream->finish(); });
    PlatformWait connected;
    // Destroyed when this coroutine returns or throws, which cuts the three step connections
    // below.
    QObject context;
    QObject::connect(
        controller, &QLowEnergyController::connected, &context, [connected] { connected.succeed(); });
    QObject::connect(controller, &QLowEnergyController::errorOccurred, &context,
        [connected, controller](QLowEnergyController::Error) {
            connected.fail(QStringLiteral("Connecting failed: %1").arg(controller->errorString()));
        });
    QObject::connect(controller, &QLowEnergyController::disconnected, &context,
        [connected] { connected.fail(QStringLiteral("Device disconnected while connecting")); });
    // Created before connectToDevice(), so a disconnect reported from inside that call ends this
    // link's stream rather than a stale one.
    m_stream = std::make_shared<BleNotificationStream>();
    // Qt may fail from inside this call (no such device, no adapter); the wait then ends at once.
    controller->connectToDevice();
    // Success leaves the controller connected with no services; discoverServices() must run before
    // subscribe() or write().
    try {
        co_await connected.wait(m_timeouts.connect, QStringLiteral("Connection timed out"));
    } catch (const BleError& error) {
        qCDebug(lcQtBle) << m_id << error.message();
        // A newer connect may own the link by now; only this attempt's objects are let go of.
        if (m_controller.get() == controller)
            releaseLink();
        // The error is rethrown unchanged after logging.
        throw;
    }
}

QCoro::Task<> QtBlePeripheral::disconnect()
{
    const auto self = shared_from_this();
    // With no controller, or an unconnected one, there is nothing to close, but the stream is
    // still ended so listeners stop waiting.
    if (!m_controller || m_controller->state() == QLowEnergyController::UnconnectedState) {
        m_stream->finish();
        co_return;
    }
    QLowEnergyController* controller = m_controller.get();
    PlatformWait disconnected;
    {
        // Scoped so the step's connection is gone before the stream is finished below.
        QObject context;
        QObject::connect(controller, &QLowEnergyController::disconnected, &context,
            [disconnected] { disconnected.succeed(); });
        controller->disconnectFromDevice();
        try {
            // A time-out is only logged, so this coroutine never throws from its own wait. The
            // controller object is kept; the next connect's releaseLink() drops it.
            co_await disconnected.wait(m_timeouts.disconnect, QStringLiteral("Disconnect timed out"));
        } catch (const BleError& error) {
            qCDebug(lcQtBle) << m_id << error.message();
        }
    }
    m_stream->finish();
}

QCoro::Task<> QtBlePeripheral::discoverServices()
{
    const auto self = shared_from_this();
    // Throws "Device not connected" only for a missing or unconnected controller; connecting or
    // closing controllers pass.
    QLowEnergyController* controller = requireController();
    // A link kept from before (the facility still held it connected) may have lost its stream.
    if (m_stream->isEnded())
        m_stream = std::make_shared<BleNotificationStream>();
    // Qt ignores discoverServices() on a link that has already discovered them: no signal ever
    // comes. The service objects of that discovery stay valid, and so do their notifications.
    if (controller->state() == QLowEnergyController::DiscoveredState) {
        // Service objects are built only if this discovered link has none; existing ones keep
        // their notification connections.
        if (m_services.empty())
            co_await createServiceObjects(controller);
        co_return;
    }
    // Old objects and characteristics are dropped before a real discovery, so a failed one leaves
    // no stale entries.
    m_services.clear();
    m_characteristics.clear();
    PlatformWait discovered;
    {
        QObject context;
        QObject::connect(controller, &QLowEnergyController::discoveryFinished, &context,
            [discovered] { discovered.succeed(); });
        QObject::connect(controller, &QLowEnergyController::errorOccurred, &context,
            [discovered, controller](QLowEnergyController::Error) {
                discovered.fail(
                    QStringLiteral("Service discovery failed: %1").arg(controller->errorString()));
            });
        QObject::connect(controller, &QLowEnergyController::disconnected, &context,
            [discovered] { discovered.fail(QStringLiteral("Device disconnected")); });
        controller->discoverServices();
        co_await discovered.wait(m_timeouts.discovery, QStringLiteral("Service discovery timed out"));
    }
    // A connect or release during the wait replaced or cleared m_controller. The pointer held here
    // then belongs to an abandoned link, so the step ends as a disconnect.
    if (m_controller.get() != controller)
        throw BleError(QStringLiteral("Device disconnected"));
    co_await createServiceObjects(controller);
}

// The service objects carry the notifications: they must live as long as the link.
QCoro::Task<> QtBlePeripheral::createServiceObjects(QLowEnergyController* controller)
{
    const auto self = shared_from_this();
    // Rebuilt from scratch: characteristics follow the controller's service order, then each
    // service's own order.
    m_characteristics.clear();
    for (const QBluetoothUuid& serviceUuid : controller->services()) {
        LaterPtr<QLowEnergyService> service(controller->createServiceObject(serviceUuid));
        // A service Qt cannot create an object for is skipped, and its characteristics are not
        // listed.
        if (!service)
            continue;
        // The raw pointer stays usable after the LaterPtr is moved into the map at the end of the
        // loop.
        QLowEnergyService* raw = service.get();
        PlatformWait details;
        {
            QObject context;
            QObject::connect(raw, &QLowEnergyService::stateChanged, &context,
                [details](QLowEnergyService::ServiceState state) {
                    // Intermediate states are ignored; only the fully discovered state ends the
                    // wait.
                    if (state == QLowEnergyService::RemoteServiceDiscovered)
                        details.succeed();
                });
            failOnServiceError(
                context, raw, controller, details, QStringLiteral("Service detail discovery failed"));
            raw->discoverDetails();
            // Services are detailed one after another, each with the full discovery time-out. With
            // the default 10000 ms, three services may take up to 30000 ms.
            co_await details.wait(m_timeouts.discovery, QStringLiteral("Service detail discovery timed out"));
        }
        if (m_controller.get() != controller)
            throw BleError(QStringLiteral("Device disconnected"));
        const QString serviceText = uuidText(serviceUuid);
        for (const QLowEnergyCharacteristic& characteristic : raw->characteristics())
            m_characteristics.push_back(
                {uuidText(characteristic.uuid()), serviceText, toProperties(characteristic.properties())});
        // This connection lives as long as the service object. Values go to the stream current at
        // delivery, with the UUID in the same lower-case text that sameUuid compares.
        QObject::connect(raw, &QLowEnergyService::characteristicChanged, raw,
            [this](const QLowEnergyCharacteristic& characteristic, const QByteArray& value) {
                m_stream->deliver(uuidText(characteristic.uuid()), value);
            });
        // If a service UUID appears twice, the later object replaces the earlier one in the map,
        // and LaterPtr releases the earlier one.
        m_services.insert_or_assign(serviceText, std::move(service));
    }
}

QCoro::Task<> QtBlePeripheral::subscribe(BleCharacteristic characteristic)
{
    const auto self = shared_from_this();
    // find() throws when the device is not connected, the service is not discovered or the
    // characteristic is missing.
    auto [service, qtCharacteristic] = find(characteristic);
    const QLowEnergyDescriptor configuration
        = qtCharacteristic.descriptor(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
    // Checked before anything is written, so such a characteristic fails at once without a
    // time-out.
    if (!configuration.isValid())
        throw BleError(QStringLiteral("Characteristic has no client configuration descriptor"));
    PlatformWait written;
    QObject context;
    // Any descriptorWritten of this service ends the wait, not only this descriptor's.
    QObject::connect(service, &QLowEnergyService::descriptorWritten, &context,
        [written](const QLowEnergyDescriptor&, const QByteArray&) { written.succeed(); });
    failOnServiceError(context, service, m_controller.get(), written, QStringLiteral("Subscribing failed"));
    // Notify wins when both flags are set; a characteristic with neither flag is sent the
    // indication value.
    service->writeDescriptor(configuration,
        characteristic.properties.notify ? QLowEnergyCharacteristic::CCCDEnableNotification
                                         : QLowEnergyCharacteristic::CCCDEnableIndication);
    co_await written.wait(m_timeouts.subscribe, QStringLiteral("Subscribing timed out"));
}

QCoro::Task<> QtBlePeripheral::write(BleCharacteristic characteristic, QByteArray data, BleWriteType type)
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
    // Any characteristicWritten of this service ends the wait, not only this characteristic's.
    QObject::connect(service, &QLowEnergyService::characteristicWritten, &context,
        [written](const QLowEnergyCharacteristic&, const QByteArray&) { written.succeed(); });
    failOnServiceError(context, service, m_controller.get(), written, QStringLiteral("Write failed"));
    service->writeCharacteristic(qtCharacteristic, data, QLowEnergyService::WriteWithResponse);
    co_await written.wait(m_timeouts.write, QStringLiteral("Write timed out"));
}

QLowEnergyController* QtBlePeripheral::requireController() const
{
    if (!m_controller || m_controller->state() == QLowEnergyController::UnconnectedState)
        throw BleError(QStringLiteral("Device not connected"));
    return m_controller.get();
}

std::pair<QLowEnergyService*, QLowEnergyCharacteristic> QtBlePeripheral::find(
    const BleCharacteristic& characteristic) const
{
    // Called only for its throw when unconnected; the pointer is not needed here.
    static_cast<void>(requireController());
    // Map keys are lower case, so a caller's upper-case service UUID still matches.
    const auto service = m_services.find(characteristic.serviceUuid.toLower());
    if (service == m_services.end())
        throw BleError(QStringLiteral("Service not discovered"));
    const QLowEnergyCharacteristic found
        = service->second->characteristic(QBluetoothUuid(QUuid::fromString(characteristic.uuid)));
    if (!found.isValid())
        throw BleError(QStringLiteral("Characteristic not found"));
    return {service->second.get(), found};
}

void QtBlePeripheral::releaseLink()
{
    m_services.clear();
    m_characteristics.clear();
    // Deleting a controller does not end its link: BlueZ would keep the sensor connected to nobody,
    // and the next connect would find it "already connected" with no services of ours.
    if (m_controller && m_controller->state() != QLowEnergyController::UnconnectedState)
        m_controller->disconnectFromDevice();
    // The controller is released right after the disconnect request, without waiting for it to
    // complete.
    m_controller.reset();
    // Ending the stream is how listeners learn that this link is over.
    m_stream->finish();
}

} // namespace corvanta
