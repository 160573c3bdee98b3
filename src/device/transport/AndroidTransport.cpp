/*
 * Drives the sensor link through the BlePlugin. A shared one-time initialisation gates every
 * operation. scan() collects advertisements whose name carries the model prefix for a fixed span,
 * and connect() runs link setup, service discovery, characteristic selection and notification
 * start, reporting each stage as a state word. Plugin callbacks and resumed coroutines reach the
 * transport only through the shared Guard, whose owner pointer the destructor clears, so
 * coroutines re-check it after their awaits before touching members. A requested disconnect, a
 * failed connect and dispose all tear the link down through cleanupConnection(), while a link lost
 * on the platform side goes through handleNativeDisconnect() without plugin calls.
 */
#include "transport/AndroidTransport.h"

#include "SensorTransportError.h"
#include "ble/BleUuids.h"

#include <QLoggingCategory>

#include <algorithm>
#include <coroutine>
#include <utility>

namespace corvanta {

namespace {

// Info and above are on by default, so the qCDebug clean-up failure messages below stay hidden
// unless this category is enabled.
Q_LOGGING_CATEGORY(lcAndroid, "corvanta.device.android", QtInfoMsg)

const QString kUnknownName = QStringLiteral("Unknown BLE");
// Matched as a substring of the upper-cased name, so a name like "qm-sensor" passes, while a
// device left as kUnknownName never does.
const QString kModelPrefix = QStringLiteral("QM");

// Every failure not passed through classifyBleError uses this one code, with the message as the
// user-facing text.
SensorTransportError operationFailed(const QString& message)
{
    return {SensorTransportErrorCode::OperationFailed, message};
}

// The two characteristics connect() relies on: the notify one that carries incoming data and the
// write one, whose properties decide the write mode.
struct SelectedCharacteristics {
    BlePluginCharacteristic notify;
    BlePluginCharacteristic write;
};

// Takes the first service matching kSensorServiceUuid and, within it, the first matching notify
// characteristic and the first matching write characteristic. An entry with the right UUID but
// lacking the needed property is skipped, so it counts as missing. Each missing piece throws
// OperationFailed, which connect() catches to tear the link down.
SelectedCharacteristics selectCharacteristics(const std::vector<BlePluginService>& services)
{
    const auto service = std::find_if(
        services.begin(), services.end(), [](const auto& s) { return sameUuid(s.uuid, kSensorServiceUuid); });
    if (service == services.end())
        throw operationFailed(QStringLiteral("目标设备不存在 FFE5 Service，可能不是兼容的 QM-RT57。"));
    const auto& characteristics = service->characteristics;
    // Android delivers indications through the same callback, so an indicate-only FFE4 is accepted.
    const auto notify = std::find_if(characteristics.begin(), characteristics.end(), [](const auto& c) {
        return sameUuid(c.uuid, kNotifyCharacteristicUuid) && (c.properties.notify || c.properties.indicate);
    });
    if (notify == characteristics.end())
        throw operationFailed(QStringLiteral("未找到 FFE4 Notify Characteristic。"));
    // Either write property qualifies; connect() then uses write-without-response whenever the
    // chosen characteristic offers it, even if acknowledged writes are offered too.
    const auto write = std::find_if(characteristics.begin(), characteristics.end(), [](const auto& c) {
        return sameUuid(c.uuid, kWriteCharacteristicUuid)
            && (c.properties.writeWithoutResponse || c.properties.write);
    });
    if (write == characteristics.end())
        throw operationFailed(QStringLiteral("未找到 FFE9 Write Characteristic。"));
    return {*notify, *write};
}

} // namespace

// Lets callbacks and resumed coroutines find out whether the transport still exists.
struct AndroidTransport::Guard {
    // Set to null by the destructor. The Guard itself lives on in every shared or weak copy, so
    // checking it is valid after the transport is gone.
    AndroidTransport* owner;
};

// The one-time initialisation every caller of ensureReady() waits for.
struct AndroidTransport::Initialization {
    bool finished = false;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiters;

    // Lets the caller through at once when initialisation has already finished, otherwise parks it
    // until complete(); in both cases a stored failure is rethrown to that caller.
    struct Awaiter {
        std::shared_ptr<Initialization> initialization;
        bool await_ready() const noexcept { return initialization->finished; }
        void await_suspend(std::coroutine_handle<> handle) { initialization->waiters.push_back(handle); }
        void await_resume() const
        {
            if (initialization->error)
                std::rethrow_exception(initialization->error);
        }
    };

    // Marks completion before resuming, so a resumed waiter that calls ensureReady() again passes
    // await_ready instead of queueing. The list is swapped out before iterating so resumption
    // cannot disturb it.
    void complete(std::exception_ptr failure)
    {
        finished = true;
        error = std::move(failure);
        for (const auto waiter : std::exchange(waiters, {}))
            waiter.resume();
    }
};

AndroidTransport::AndroidTransport(BlePlugin& plugin, Delay& delay, Clock& clock)
    : m_plugin(plugin)
    , m_delay(delay)
    , m_clock(clock)
    , m_guard(std::make_shared<Guard>(Guard {this}))
{
}

// Only clears the guard. Pending plugin callbacks and suspended coroutines keep running and stop
// when they find a null owner; stopping the plugin is left to dispose().
AndroidTransport::~AndroidTransport()
{
    m_guard->owner = nullptr;
}

// The first call starts initialisation, and every caller, concurrent or later, awaits the same
// Initialization. After it succeeds, each call still asks the plugin whether Bluetooth is on and
// throws BluetoothDisabled when it is off.
QCoro::Task<> AndroidTransport::ensureReady()
{
    const auto guard = m_guard;
    // Held locally: a failing initialisation forgets itself, possibly before initialize() returns.
    std::shared_ptr<Initialization> initialization = m_initialization;
    if (!initialization) {
        initialization = m_initialization = std::make_shared<Initialization>();
        // Not awaited: completion arrives through Initialization::complete(). If it has already
        // run, await_ready lets the caller through without suspending.
        initialize(initialization);
    }
    // A named awaiter: GCC 12 mishandles aggregate temporaries inside co_await.
    Initialization::Awaiter ready {initialization};
    co_await ready;
    // Initialisation can end after the transport is destroyed, so the caller bails out before
    // m_plugin is touched.
    if (!guard->owner)
        throw operationFailed(QStringLiteral("传感器连接已关闭。"));
    bool enabled = false;
    try {
        enabled = co_await m_plugin.isEnabled();
    } catch (...) {
        throw classifyBleError(std::current_exception());
    }
    if (!enabled)
        throw SensorTransportError(SensorTransportErrorCode::BluetoothDisabled,
            QStringLiteral("手机蓝牙未开启，请开启蓝牙后重试。"));
}

// Runs the plugin's initialisation and the Bluetooth-state subscription, then resumes every waiter
// with the outcome. A failure is stored already classified, so each waiter rethrows the same
// SensorTransportError.
QCoro::Task<> AndroidTransport::initialize(std::shared_ptr<Initialization> initialization)
{
    const auto guard = m_guard;
    std::exception_ptr failure;
    try {
        co_await m_plugin.initialize(true);
        // Callbacks are built as named values first: GCC 12 destroys lambda temporaries inside a
        // co_await expression twice.
        std::function<void(bool)> onEnabledChanged = [weak = std::weak_ptr<Guard>(guard)](bool enabled) {
            const auto alive = weak.lock();
            // Only a switch to off matters; a switch to on, or a destroyed owner, is ignored.
            if (!alive || !alive->owner || enabled)
                return;
            // Bluetooth switched off under a connected device: the link is gone without a callback.
            if (const auto& deviceId = alive->owner->m_connectedDeviceId)
                alive->owner->handleNativeDisconnect(*deviceId);
        };
        co_await m_plugin.startEnabledNotifications(std::move(onEnabledChanged));
        // Recorded only while the owner exists, so dispose() knows whether the state subscription
        // must be stopped.
        if (guard->owner)
            m_enabledNotificationsStarted = true;
    } catch (...) {
        failure = std::make_exception_ptr(classifyBleError(std::current_exception()));
    }
    // A failed initialisation is forgotten so the next operation tries again.
    if (failure && guard->owner && m_initialization == initialization)
        m_initialization.reset();
    // Waiters are resumed only after a failed initialisation has been forgotten, so a waiter that
    // retries at once starts afresh instead of rethrowing the old error.
    initialization->complete(failure);
}

// Scans for kScanDuration and returns the prefix-matching devices in first-seen order. If a device
// is connected at the start, no state words are emitted, so listeners keep seeing the link's
// state. Otherwise scanning is followed by idle on success or by error on failure.
QCoro::Task<std::vector<DiscoveredDevice>> AndroidTransport::scan()
{
    const auto guard = m_guard;
    co_await ensureReady();
    const bool connectedAtStart = m_connectedDeviceId.has_value();
    if (!connectedAtStart)
        emitState(QStringLiteral("scanning"));

    struct Found {
        std::vector<DiscoveredDevice> devices;
    };
    // Shared with the result callback, so results arriving after scan() has returned or thrown
    // still have valid storage.
    const auto found = std::make_shared<Found>();
    std::exception_ptr failure;
    try {
        m_scanning = true;
        std::function<void(const BlePluginScanResult&)> onResult
            = [found](const BlePluginScanResult& result) {
                  QString name = kUnknownName;
                  // The advertised local name wins over the platform name, and an empty string
                  // counts as absent. With neither, the name stays kUnknownName and the prefix
                  // filter drops the result.
                  for (const auto& candidate : {result.localName, result.name}) {
                      if (candidate && !candidate->isEmpty()) {
                          name = *candidate;
                          break;
                      }
                  }
                  if (!name.toUpper().contains(kModelPrefix))
                      return;
                  auto& devices = found->devices;
                  // A later result for the same device replaces the entry but keeps its position.
                  const auto known = std::find_if(devices.begin(), devices.end(),
                      [&](const auto& device) { return device.id == result.deviceId; });
                  if (known != devices.end())
                      known->name = name;
                  else
                      devices.push_back({result.deviceId, name, std::nullopt});
              };
        co_await m_plugin.requestLEScan(false, std::move(onResult));
        co_await m_delay.wait(kScanDuration);
    } catch (...) {
        failure = std::current_exception();
    }
    // If the transport was destroyed during the wait, no member is touched, so the scan is not
    // stopped here.
    if (!guard->owner)
        throw operationFailed(QStringLiteral("传感器连接已关闭。"));
    if (failure && !connectedAtStart)
        emitState(QStringLiteral("error"));
    // Set before requestLEScan, so the scan is stopped even when starting it threw. A failed stop
    // is only logged and never replaces the scan's own outcome; dispose() clears the flag so the
    // stop is not repeated.
    if (m_scanning) {
        try {
            co_await m_plugin.stopLEScan();
        } catch (...) {
            qCDebug(lcAndroid) << "stopping the scan failed";
        }
        if (!guard->owner)
            throw operationFailed(QStringLiteral("传感器连接已关闭。"));
        m_scanning = false;
    }
    // Once error has been emitted, idle is not reported on top of it.
    if (!connectedAtStart && m_currentState != QLatin1String("error"))
        emitState(QStringLiteral("idle"));
    if (failure)
        throw classifyBleError(failure);
    co_return found->devices;
}

// Switching to a different device first disconnects the current one. Each stage emits its word:
// connecting, discovering, subscribing, connected. Any failure tears down what was built,
// including a disconnect request, emits error and rethrows the failure classified.
QCoro::Task<> AndroidTransport::connect(QString deviceId)
{
    const auto guard = m_guard;
    co_await ensureReady();
    if (m_connectedDeviceId && *m_connectedDeviceId != deviceId)
        co_await disconnect();
    emitState(QStringLiteral("connecting"));
    std::exception_ptr failure;
    try {
        std::function<void(const QString&)> onLinkLost
            = [weak = std::weak_ptr<Guard>(guard), deviceId](const QString&) {
                  if (const auto alive = weak.lock(); alive && alive->owner)
                      alive->owner->handleNativeDisconnect(deviceId);
              };
        co_await m_plugin.connect(deviceId, std::move(onLinkLost));
        // Set as soon as the link is up, so a later failure in discovery or subscription still
        // lets cleanupConnection() request the disconnect, and a link loss in between is
        // recognised by handleNativeDisconnect().
        m_connectedDeviceId = deviceId;
        emitState(QStringLiteral("discovering"));
        const auto services = co_await m_plugin.getServices(deviceId);
        const SelectedCharacteristics selected = selectCharacteristics(services);
        // Remembered for write(), which uses write-without-response whenever the characteristic
        // offers it.
        m_writeWithoutResponse = selected.write.properties.writeWithoutResponse;
        emitState(QStringLiteral("subscribing"));
        std::function<void(const QByteArray&)> onValue
            = [weak = std::weak_ptr<Guard>(guard)](const QByteArray& value) {
                  if (const auto alive = weak.lock(); alive && alive->owner)
                      alive->owner->publishData(value);
              };
        co_await m_plugin.startNotifications(deviceId, QLatin1String(kSensorServiceUuid),
            QLatin1String(kNotifyCharacteristicUuid), std::move(onValue));
        m_notificationsStarted = true;
        emitState(QStringLiteral("connected"));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // If the transport is gone, clean-up and the state word are skipped, but the caller still
    // receives the error.
    if (guard->owner) {
        co_await cleanupConnection(true);
        emitState(QStringLiteral("error"));
    }
    throw classifyBleError(failure);
}

// The flag marks the clean-up as intentional, so a link-lost callback fired during it emits
// nothing. disconnected is emitted even when nothing was connected or the clean-up failed, but
// only if the transport still exists.
QCoro::Task<> AndroidTransport::disconnect()
{
    const auto guard = m_guard;
    m_intentionalDisconnect = true;
    try {
        co_await cleanupConnection(true);
    } catch (...) {
        qCDebug(lcAndroid) << "connection clean-up failed";
    }
    if (!guard->owner)
        co_return;
    m_intentionalDisconnect = false;
    emitState(QStringLiteral("disconnected"));
}

// Requires a connected device. The bytes go to the write characteristic on kSensorServiceUuid in
// the mode chosen at connect, and plugin failures are rethrown classified; an empty vector is
// passed on as an empty value.
QCoro::Task<> AndroidTransport::write(std::vector<std::uint8_t> bytes)
{
    if (!m_connectedDeviceId)
        throw operationFailed(QStringLiteral("QM-RT57 尚未连接。"));
    const QString deviceId = *m_connectedDeviceId;
    const QByteArray value(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    const QString service = QLatin1String(kSensorServiceUuid);
    const QString characteristic = QLatin1String(kWriteCharacteristicUuid);
    try {
        if (m_writeWithoutResponse)
            co_await m_plugin.writeWithoutResponse(deviceId, service, characteristic, value);
        else
            co_await m_plugin.write(deviceId, service, characteristic, value);
    } catch (...) {
        throw classifyBleError(std::current_exception());
    }
}

SensorTransport::Unsubscribe AndroidTransport::onData(DataCallback callback)
{
    return m_dataListeners.add(std::move(callback));
}

SensorTransport::Unsubscribe AndroidTransport::onStateChanged(StateCallback callback)
{
    return m_stateListeners.add(std::move(callback));
}

// The synchronous part of shutdown. The flags are taken and cleared at once, so a scan still
// running later does not stop the plugin scan a second time. The listener lists are cleared so no
// event reaches a subscriber afterwards, and finishDispose() runs on without being awaited.
void AndroidTransport::dispose()
{
    const bool stopScan = std::exchange(m_scanning, false);
    const bool stopEnabled = std::exchange(m_enabledNotificationsStarted, false);
    finishDispose(stopScan, stopEnabled);
    m_dataListeners.clear();
    m_stateListeners.clear();
}

// The order is: stop the scan, release the link, then stop the Bluetooth-state subscription. Each
// step after an await runs only while the owner exists.
QCoro::Task<> AndroidTransport::finishDispose(bool stopScan, bool stopEnabledNotifications)
{
    // Every step ignores failures: the application is shutting down.
    const auto guard = m_guard;
    if (stopScan) {
        try {
            co_await m_plugin.stopLEScan();
        } catch (...) {
        }
    }
    if (!guard->owner)
        co_return;
    try {
        co_await cleanupConnection(true);
    } catch (...) {
    }
    if (stopEnabledNotifications && guard->owner) {
        try {
            co_await m_plugin.stopEnabledNotifications();
        } catch (...) {
        }
    }
}

// Takes the connected id first, so a second clean-up or a racing native disconnect finds nothing
// to do; with no device it returns at once. Notifications are stopped only if they were started,
// failures are only logged, and the disconnect request is made only when asked for.
QCoro::Task<> AndroidTransport::cleanupConnection(bool requestDisconnect)
{
    const std::optional<QString> deviceId = std::exchange(m_connectedDeviceId, std::nullopt);
    if (!deviceId)
        co_return;
    const auto guard = m_guard;
    if (m_notificationsStarted) {
        try {
            co_await m_plugin.stopNotifications(
                *deviceId, QLatin1String(kSensorServiceUuid), QLatin1String(kNotifyCharacteristicUuid));
        } catch (...) {
            qCDebug(lcAndroid) << "stopping notifications failed";
        }
    }
    // A destroyed transport stops here: the flags are left alone and the disconnect request is
    // skipped.
    if (!guard->owner)
        co_return;
    m_notificationsStarted = false;
    m_writeWithoutResponse = false;
    if (requestDisconnect) {
        try {
            co_await m_plugin.disconnect(*deviceId);
        } catch (...) {
            qCDebug(lcAndroid) << "disconnect request failed";
        }
    }
}

// Handles a link lost on the platform side. It is ignored during an intentional disconnect and for
// any device other than the connected one, such as a stale callback from an earlier connect. Only
// local state is cleared; no plugin call is made because the link is already down.
void AndroidTransport::handleNativeDisconnect(const QString& deviceId)
{
    if (m_intentionalDisconnect || !m_connectedDeviceId || *m_connectedDeviceId != deviceId)
        return;
    m_connectedDeviceId.reset();
    m_notificationsStarted = false;
    m_writeWithoutResponse = false;
    emitState(QStringLiteral("disconnected"));
}

void AndroidTransport::publishData(const QByteArray& value)
{
    // Each notification value is copied into a byte vector and stamped with the wall-clock
    // milliseconds at arrival.
    m_dataListeners.notify(SensorDataEvent {
        std::vector<std::uint8_t>(value.begin(), value.end()), static_cast<double>(m_clock.nowMs())});
}

void AndroidTransport::emitState(const QString& state)
{
    // Repeats are suppressed so listeners see only transitions; for example, two disconnect()
    // calls in a row report disconnected once.
    if (state == m_currentState)
        return;
    m_currentState = state;
    m_stateListeners.notify(state);
}

} // namespace corvanta
