/*
 * Drives connecting the bound sensor at start-up, on the user's request, after an unexpected drop,
 * and when the user switches sensors. Each workflow takes a new m_workflowVersion and, after every
 * await, checks isCurrent through a QPointer, so one that was superseded or whose object was
 * destroyed stops without touching state. All state lives in members and is published as a
 * ConnectionSnapshot after each change. Sensor snapshots feed handleSensorState, which tracks
 * m_previousState and starts reconnectAfterDrop on drops the workflow did not cause itself
 * (m_manualDisconnect). initialize must run before sensor states are seen; dispose stops
 * everything and unsubscribes.
 */
#include "connection/ConnectionWorkflow.h"

#include "SensorTransportError.h"
#include "SnapshotPublisher.h"
#include "sensor/DetachedTask.h"
#include "sensor/SensorService.h"
#include "sensor/SensorSnapshot.h"
#include "time/Clock.h"
#include "time/Delay.h"

#include <QLoggingCategory>

#include <algorithm>
#include <utility>

namespace corvanta {

namespace {

Q_LOGGING_CATEGORY(lcConnection, "corvanta.services.connection")

} // namespace

// Index 0 is the first attempt; every index from 3 up gets the final-retry text.
QString ConnectionWorkflow::attemptMessage(int index)
{
    switch (index) {
    case 0:
        return QString::fromUtf8(kSearchingMessage);
    case 1:
        return QStringLiteral("首次连接未成功，正在进行第 1 次重试…");
    case 2:
        return QStringLiteral("正在进行第 2 次重试…");
    default:
        return QStringLiteral("正在进行最后一次重试…");
    }
}

std::optional<DiscoveredDevice> ConnectionWorkflow::matchBoundDevice(
    const DeviceBinding& binding, std::span<const DiscoveredDevice> devices)
{
    // Matching order: id first, then a non-empty address, then a name found exactly once.
    const auto byId = std::find_if(devices.begin(), devices.end(),
        [&](const DiscoveredDevice& device) { return device.id == binding.deviceId; });
    if (byId != devices.end())
        return *byId;
    if (binding.address && !binding.address->isEmpty()) {
        const auto byAddress = std::find_if(devices.begin(), devices.end(),
            [&](const DiscoveredDevice& device) { return device.address == binding.address; });
        if (byAddress != devices.end())
            return *byAddress;
    }
    // A name alone is trusted only when it is unambiguous: two sensors of the same model share it.
    std::optional<DiscoveredDevice> byName;
    for (const DiscoveredDevice& device : devices) {
        if (device.name != binding.name)
            continue;
        // A second device with the bound name ends the search with no match.
        if (byName)
            return std::nullopt;
        byName = device;
    }
    return byName;
}

ConnectionWorkflow::ConnectionWorkflow(
    SensorService& sensor, DeviceBindingRepository repository, Delay& wait, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_sensor(sensor)
    , m_repository(repository)
    , m_wait(wait)
    , m_clock(clock)
    , m_listeners(std::make_unique<SnapshotPublisher<ConnectionSnapshot>>(
          [this](const ConnectionSnapshot& snapshot) { emit changed(snapshot); }))
{
}

ConnectionWorkflow::~ConnectionWorkflow()
{
    // dispose may already have cleared the subscription, hence the check.
    if (m_sensorSubscription)
        m_sensorSubscription();
}

void ConnectionWorkflow::initialize()
{
    m_binding = m_repository.load();
    // Calling initialize again reloads the binding but does not subscribe a second time.
    if (!m_sensorSubscription) {
        m_sensorSubscription = m_sensor.onSnapshot(
            [this](const SensorSnapshot& snapshot) { handleSensorState(snapshot.state); });
    }
    publish();
}

void ConnectionWorkflow::dispose()
{
    m_suspendedReconnect.reset();
    // Bumping the version stops every running workflow at its next isCurrent check; nothing is
    // published.
    ++m_workflowVersion;
    if (const auto unsubscribe = std::exchange(m_sensorSubscription, {}))
        unsubscribe();
}

ConnectionWorkflow::Unsubscribe ConnectionWorkflow::onChanged(ChangedCallback callback)
{
    // A new listener is given the current snapshot along with later ones.
    return m_listeners->subscribe(std::move(callback), getSnapshot());
}

ConnectionSnapshot ConnectionWorkflow::getSnapshot() const
{
    return ConnectionSnapshot {
        m_reconnectState, m_binding, m_operation, m_attemptNumber, m_retryIndex, kMaxAttempts, m_message};
}

QCoro::Task<> ConnectionWorkflow::startupConnect()
{
    // Nothing to do without a binding or while the sensor is already connected.
    if (!m_binding || m_previousState == sensor_state::kConnected)
        co_return;
    co_await runBoundDeviceWorkflow(this, connection_operation::kStartup);
}

QCoro::Task<> ConnectionWorkflow::connect(DiscoveredDevice device)
{
    const std::uint64_t version = beginWorkflow(connection_operation::kSwitchDevice);
    co_await connectAndSave(this, std::move(device), version);
}

QCoro::Task<> ConnectionWorkflow::switchDevice(DiscoveredDevice device)
{
    // The coroutine may resume after the object is destroyed; self turns null then.
    const QPointer<ConnectionWorkflow> self(this);
    // Taken before beginWorkflow so a failed switch can fall back to it.
    const std::optional<DeviceBinding> previous = m_binding;
    const std::uint64_t version = beginWorkflow(connection_operation::kSwitchDevice);
    // Goes through disconnectSensorOnPurpose so the resulting drop does not start a runtime
    // reconnect.
    if (m_previousState == sensor_state::kConnected)
        co_await disconnectSensorOnPurpose();
    if (!self)
        co_return;

    std::exception_ptr failure;
    // The exception is stored because co_await is not allowed inside a catch handler, and the
    // fallback below must await.
    try {
        co_await connectAndSave(self, std::move(device), version);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // A forget, disconnect or newer workflow that superseded the switch decides what happens next:
    // restoring the old binding now would undo it.
    if (!isCurrent(self, version))
        std::rethrow_exception(failure);

    // The old binding is saved again and reconnected; the original failure is still rethrown to
    // the caller afterwards.
    m_binding = previous;
    if (previous) {
        m_repository.save(*previous);
        co_await runBoundDeviceWorkflow(self, connection_operation::kManualReconnect);
    } else {
        finishWaitingUser(QString::fromUtf8(kSwitchFailedMessage));
    }
    std::rethrow_exception(failure);
}

QCoro::Task<> ConnectionWorkflow::reconnectNow()
{
    if (!m_binding) {
        finishWaitingUser(QString::fromUtf8(kNoBindingMessage));
        co_return;
    }
    const QPointer<ConnectionWorkflow> self(this);
    // Cancelling first stops any running attempts before the sensor is disconnected.
    cancelCurrentWorkflow();
    if (m_previousState == sensor_state::kConnected)
        co_await disconnectSensorOnPurpose();
    if (!self)
        co_return;
    m_sensor.resetCalibration();
    co_await runBoundDeviceWorkflow(self, connection_operation::kManualReconnect);
}

QCoro::Task<> ConnectionWorkflow::disconnectManually()
{
    const QPointer<ConnectionWorkflow> self(this);
    cancelCurrentWorkflow();
    std::exception_ptr failure;
    try {
        co_await disconnectSensorOnPurpose();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        finishIdle();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> ConnectionWorkflow::forgetCurrentDevice()
{
    const QPointer<ConnectionWorkflow> self(this);
    cancelCurrentWorkflow();
    // If the disconnect throws, the rest is skipped and the binding stays stored.
    co_await disconnectSensorOnPurpose();
    if (!self)
        co_return;
    m_binding.reset();
    m_repository.clear();
    m_sensor.resetCalibration();
    finishIdle();
}

QCoro::Task<std::vector<DiscoveredDevice>> ConnectionWorkflow::discoverDevicesForSelection()
{
    const QPointer<ConnectionWorkflow> self(this);
    // The search only pauses a reconnect of the bound sensor: the user may still close the dialog
    // without choosing, and then the sensor must come back on its own as before.
    if (isBoundDeviceOperation(m_operation))
        m_suspendedReconnect = m_operation;
    // The version is bumped without beginWorkflow, so a running reconnect stops while the snapshot
    // shows idle rather than reconnecting.
    const std::uint64_t version = ++m_workflowVersion;
    m_operation = connection_operation::kIdle;
    m_reconnectState = reconnect_state::kIdle;
    m_message.reset();
    publish();

    for (const std::chrono::milliseconds delay : kRetryDelays) {
        if (delay.count() > 0)
            co_await m_wait.wait(delay);
        if (!isCurrent(self, version))
            co_return {};
        std::exception_ptr failure;
        try {
            std::vector<DiscoveredDevice> devices = co_await m_sensor.scan();
            if (!isCurrent(self, version))
                co_return {};
            // An empty list counts as a miss and the next delay is tried.
            if (!devices.empty()) {
                // The paused reconnect restarts in the background as soon as devices are shown; a
                // later connect or switchDevice supersedes it through beginWorkflow.
                resumeSuspendedReconnect();
                co_return devices;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        // A failure the user can act on drops the paused reconnect and asks the user; any other is
        // logged and the scan retried.
        if (failure && isUserActionable(failure)) {
            if (self) {
                m_suspendedReconnect.reset();
                finishWaitingUser(errorMessage(failure));
            }
            std::rethrow_exception(failure);
        }
        if (failure)
            qCInfo(lcConnection) << "[connection] scan for selection failed:" << errorMessage(failure);
    }
    // After every scan came back empty, the bound sensor is reconnected as before the search.
    if (isCurrent(self, version))
        resumeSuspendedReconnect();
    co_return {};
}

bool ConnectionWorkflow::isCurrent(const QPointer<ConnectionWorkflow>& self, std::uint64_t version)
{
    return self && self->m_workflowVersion == version;
}

bool ConnectionWorkflow::isBoundDeviceOperation(const QString& operation)
{
    return operation == connection_operation::kStartup || operation == connection_operation::kManualReconnect
        || operation == connection_operation::kRuntimeReconnect;
}

void ConnectionWorkflow::resumeSuspendedReconnect()
{
    // Cleared by the exchange, so a suspended reconnect is resumed at most once.
    const std::optional<QString> operation = std::exchange(m_suspendedReconnect, std::nullopt);
    if (!operation || !m_binding || m_previousState == sensor_state::kConnected)
        return;
    // Started without being awaited, so the caller of discoverDevicesForSelection gets its devices
    // at once.
    startDetached(this, &ConnectionWorkflow::runBoundDeviceWorkflow, *operation);
}

std::uint64_t ConnectionWorkflow::beginWorkflow(const QString& operation)
{
    m_suspendedReconnect.reset();
    const std::uint64_t version = ++m_workflowVersion;
    m_operation = operation;
    m_reconnectState = reconnect_state::kReconnecting;
    m_attemptNumber = 0;
    m_retryIndex = 0;
    m_message = QString::fromUtf8(
        operation == connection_operation::kSwitchDevice ? kConnectingNewMessage : kSearchingMessage);
    publish();
    return version;
}

void ConnectionWorkflow::finishIdle()
{
    m_operation = connection_operation::kIdle;
    m_reconnectState = reconnect_state::kIdle;
    m_attemptNumber = 0;
    m_retryIndex = 0;
    m_message.reset();
    publish();
}

void ConnectionWorkflow::finishWaitingUser(const QString& message)
{
    // Attempt counters are kept, so the snapshot still shows how far the workflow got.
    m_operation = connection_operation::kIdle;
    m_reconnectState = reconnect_state::kWaitingUser;
    m_message = message;
    publish();
}

void ConnectionWorkflow::cancelCurrentWorkflow()
{
    m_suspendedReconnect.reset();
    ++m_workflowVersion;
    finishIdle();
}

void ConnectionWorkflow::publish()
{
    m_listeners->publish(getSnapshot());
}

QCoro::Task<> ConnectionWorkflow::connectAndSave(
    QPointer<ConnectionWorkflow> self, DiscoveredDevice device, std::uint64_t version)
{
    m_attemptNumber = 1;
    m_retryIndex = 0;
    publish();
    // A failed connect propagates before the binding is saved.
    co_await m_sensor.connect(device.id);
    if (!isCurrent(self, version))
        co_return;
    // The binding records when it was made, in clock milliseconds.
    m_binding = DeviceBinding {device.id, device.address, device.name, static_cast<double>(m_clock.nowMs())};
    m_repository.save(*m_binding);
    m_sensor.resetCalibration();
    finishIdle();
}

QCoro::Task<> ConnectionWorkflow::runBoundDeviceWorkflow(QPointer<ConnectionWorkflow> self, QString operation)
{
    if (!m_binding)
        co_return;
    const std::uint64_t version = beginWorkflow(operation);

    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        // A workflow superseded while its previous attempt failed stops here, before it could overwrite
        // the snapshot of the workflow that replaced it.
        if (!isCurrent(self, version))
            co_return;
        m_attemptNumber = attempt + 1;
        m_retryIndex = attempt;
        m_message = attemptMessage(attempt);
        publish();

        // Indexed by attempt, so kRetryDelays needs at least kMaxAttempts entries.
        const std::chrono::milliseconds delay = kRetryDelays[static_cast<std::size_t>(attempt)];
        if (delay.count() > 0)
            co_await m_wait.wait(delay);
        if (!isCurrent(self, version))
            co_return;

        std::exception_ptr failure;
        try {
            const std::vector<DiscoveredDevice> devices = co_await m_sensor.scan();
            // The binding may have been forgotten while the scan ran.
            if (!isCurrent(self, version) || !m_binding)
                co_return;
            const std::optional<DiscoveredDevice> found = matchBoundDevice(*m_binding, devices);
            // Not seeing the sensor is not an error; the next attempt waits its delay and scans
            // again.
            if (!found)
                continue;
            co_await connectAndSave(self, *found, version);
            co_return;
        } catch (...) {
            failure = std::current_exception();
        }
        // A workflow superseded while its attempt failed ends quietly and drops the exception.
        if (!isCurrent(self, version))
            co_return;
        if (isUserActionable(failure)) {
            finishWaitingUser(errorMessage(failure));
            co_return;
        }
        qCInfo(lcConnection) << "[connection] attempt" << attempt + 1 << "failed:" << errorMessage(failure);
    }
    // Example: every attempt scans without finding the sensor, and the loop ends with the gave-up
    // message.
    if (isCurrent(self, version))
        finishWaitingUser(QString::fromUtf8(kGaveUpMessage));
}

QCoro::Task<> ConnectionWorkflow::reconnectAfterDrop(QPointer<ConnectionWorkflow> self)
{
    // A drop during another workflow does not start a second one.
    if (!m_binding || m_operation != connection_operation::kIdle)
        co_return;
    m_sensor.resetCalibration();
    co_await runBoundDeviceWorkflow(self, connection_operation::kRuntimeReconnect);
}

QCoro::Task<> ConnectionWorkflow::disconnectSensorOnPurpose()
{
    const QPointer<ConnectionWorkflow> self(this);
    // Set before the await so a state change arriving during the disconnect already sees it.
    m_manualDisconnect = true;
    std::exception_ptr failure;
    try {
        co_await m_sensor.disconnect();
    } catch (...) {
        failure = std::current_exception();
    }
    // handleSensorState may already have cleared the flag; it is only touched while the object
    // exists.
    if (self)
        m_manualDisconnect = false;
    if (failure)
        std::rethrow_exception(failure);
}

void ConnectionWorkflow::handleSensorState(const QString& state)
{
    // Read before m_previousState is overwritten, so only a change from connected counts as a
    // drop.
    const bool wasConnected = m_previousState == sensor_state::kConnected;
    m_previousState = state;
    const bool dropped = state == sensor_state::kDisconnected || state == sensor_state::kError;
    // A failure while connecting, not after being connected, does not start a reconnect.
    if (wasConnected && dropped && !m_manualDisconnect) {
        m_sensor.resetCalibration();
        startDetached(this, &ConnectionWorkflow::reconnectAfterDrop);
    }
    // Cleared on the first disconnected state so a later, unexpected drop is not hidden; an error
    // state leaves it set until disconnectSensorOnPurpose finishes.
    if (state == sensor_state::kDisconnected && m_manualDisconnect)
        m_manualDisconnect = false;
}

} // namespace corvanta
