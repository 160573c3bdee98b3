/*
 * Implements the desktop BLE commands over an abstract central facility, sharing one State of
 * adapter, connected peripheral and notification pump among them. bleScan takes the first adapter,
 * lets its background scan run for kScanDuration, keeps peripherals whose name contains the model
 * prefix, and stores the adapter for later connects. bleConnect finds the chosen peripheral,
 * rescanning once for kRescanDuration if it is not listed, then connects, discovers services,
 * checks for the sensor service and a notify characteristic, subscribes, and installs a pump that
 * turns values into data events. bleWrite and bleDisconnect act on the stored peripheral. Every
 * resumption is followed by ensureAlive because the bridge may be destroyed while a command is
 * suspended.
 */
#include "ble/BleBridge.h"

#include "BleError.h"
#include "ble/BleUuids.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace corvanta {

namespace {

Q_LOGGING_CATEGORY(lcBle, "corvanta.device.ble", QtInfoMsg)

const QString kNoAdapterMessage = QStringLiteral("未找到可用的 Bluetooth 适配器");
const QString kDeviceNotFoundMessage = QStringLiteral("扫描结果中未找到目标 QM-RT57，请重新扫描");
const QString kNoServiceMessage = QStringLiteral("目标设备不存在 FFE5 Service，可能不是兼容的 QM-RT57");
const QString kNoNotifyMessage = QStringLiteral("未找到 FFE4 Notify Characteristic");
const QString kNotConnectedMessage = QStringLiteral("QM-RT57 尚未连接");
const QString kNoWriteMessage = QStringLiteral("未找到 FFE9 Write Characteristic");
const QString kStreamEndedMessage = QStringLiteral("BLE 通知流已结束");
const QString kUnknownName = QStringLiteral("Unknown BLE");
// The first two characters of the model name "QM-RT57".
const QString kModelPrefix = QStringLiteral("QM");

// Only ASCII a-z are upper-cased; every other character is compared as it is.
bool matchesModel(const QString& name)
{
    QString upper = name;
    for (QChar& character : upper) {
        if (character >= QLatin1Char('a') && character <= QLatin1Char('z'))
            character = QChar(character.unicode() - 'a' + 'A');
    }
    return upper.contains(kModelPrefix);
}

// A command still running when the bridge is destroyed (application shutdown) ends with this.
void ensureAlive(const QPointer<BleBridge>& self)
{
    if (!self)
        throw BleError(QStringLiteral("BLE 桥已关闭"));
}

} // namespace

BleBridge::BleBridge(BleCentral& central, Delay& delay, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_central(central)
    , m_delay(delay)
    , m_clock(clock)
{
}

BleBridge::~BleBridge() = default;

QCoro::Task<std::vector<BleDeviceInfo>> BleBridge::bleScan()
{
    QPointer<BleBridge> self(this);
    emitState(QStringLiteral("scanning"));
    // A scan always asks for a fresh adapter; the stored one only serves connects.
    const std::shared_ptr<BleAdapter> adapter = co_await firstAdapter();
    // Each wait may end after the bridge is gone; checking right after resuming stops the command
    // before it touches m_state or emits on a destroyed object.
    ensureAlive(self);
    co_await adapter->startScan();
    ensureAlive(self);
    co_await m_delay.wait(kScanDuration);
    ensureAlive(self);
    const auto peripherals = co_await adapter->peripherals();
    ensureAlive(self);
    std::vector<BleDeviceInfo> found;
    for (const auto& peripheral : peripherals) {
        const auto properties = co_await peripheral->properties();
        ensureAlive(self);
        if (!properties)
            continue;
        // A missing or empty local name is replaced by the fallback name; that fallback lacks the
        // model prefix, so such peripherals are then dropped by matchesModel.
        const QString name
            = properties->localName.value_or(QString()).isEmpty() ? kUnknownName : *properties->localName;
        if (!matchesModel(name))
            continue;
        found.push_back({peripheral->id(), name, properties->address});
    }
    // Stored only after the whole scan succeeds, so a scan that throws leaves the previously
    // stored adapter in place.
    m_state.adapter = adapter;
    qCDebug(lcBle) << "scan found" << found.size() << "candidates among" << peripherals.size()
                   << "peripherals";
    emitState(QStringLiteral("idle"));
    co_return found;
}

QCoro::Task<> BleBridge::bleConnect(QString deviceId)
{
    QPointer<BleBridge> self(this);
    emitState(QStringLiteral("connecting"));
    // Reuses the adapter of the last successful scan or connect; only when none is stored does it
    // ask the facility again.
    std::shared_ptr<BleAdapter> adapter = m_state.adapter;
    if (!adapter) {
        adapter = co_await firstAdapter();
        ensureAlive(self);
    }
    std::shared_ptr<BlePeripheral> peripheral = co_await findPeripheral(adapter, deviceId);
    ensureAlive(self);
    if (!peripheral) {
        qCDebug(lcBle) << "device" << deviceId << "not listed, scanning again";
        co_await adapter->startScan();
        ensureAlive(self);
        co_await m_delay.wait(kRescanDuration);
        ensureAlive(self);
        peripheral = co_await findPeripheral(adapter, deviceId);
        ensureAlive(self);
        if (!peripheral)
            throw BleError(kDeviceNotFoundMessage);
    }
    // A peripheral the facility still holds connected is not connected again, nor are its services
    // discovered again.
    if (!co_await peripheral->isConnected()) {
        ensureAlive(self);
        co_await peripheral->connect();
    }
    ensureAlive(self);
    emitState(QStringLiteral("discovering"));
    co_await discoverServicesOnce(peripheral);
    ensureAlive(self);
    const std::vector<BleCharacteristic> characteristics = peripheral->characteristics();
    const bool hasService = std::any_of(characteristics.begin(), characteristics.end(),
        [](const auto& c) { return sameUuid(c.serviceUuid, kSensorServiceUuid); });
    // The incompatible device is disconnected before failing so it is not left connected; a
    // failure of that disconnect is only logged, so the caller still sees the missing-service
    // error.
    if (!hasService) {
        try {
            co_await peripheral->disconnect();
        } catch (...) {
            qCDebug(lcBle) << "disconnecting an incompatible device failed";
        }
        throw BleError(kNoServiceMessage);
    }
    // Indicate-only characteristics do not qualify: the sensor's frames come as notifications.
    const auto notify = std::find_if(characteristics.begin(), characteristics.end(), [](const auto& c) {
        return sameUuid(c.uuid, kNotifyCharacteristicUuid) && sameUuid(c.serviceUuid, kSensorServiceUuid)
            && c.properties.notify;
    });
    if (notify == characteristics.end())
        throw BleError(kNoNotifyMessage);
    emitState(QStringLiteral("subscribing"));
    co_await peripheral->subscribe(*notify);
    ensureAlive(self);

    // The pump holds the peripheral and its notification stream; its callbacks capture this, which
    // holds because the pump is owned by m_state and destroyed with the bridge. The stream's end
    // is reported as "disconnected" with the stream-ended message.
    auto pump = std::make_unique<NotificationPump>(
        peripheral, peripheral->notifications(), [this](const QByteArray& value) { emitData(value); },
        [this] { emitState(QStringLiteral("disconnected"), kStreamEndedMessage); });
    // Tracked through a QPointer because listeners of the "connected" event may replace or reset
    // m_state.pump and so destroy this pump before it starts.
    QPointer<NotificationPump> started(pump.get());
    // The previous peripheral handle is released without a disconnect request; its pump is aborted.
    m_state.pump = std::move(pump);
    m_state.adapter = adapter;
    m_state.peripheral = peripheral;
    emitState(QStringLiteral("connected"));
    // A listener of "connected" may already have disconnected (and so dropped this pump).
    if (started)
        started->start();
}

QCoro::Task<> BleBridge::bleDisconnect()
{
    // Taken out before the first wait, so a write or another disconnect started meanwhile already
    // finds no peripheral.
    const std::shared_ptr<BlePeripheral> peripheral = std::exchange(m_state.peripheral, nullptr);
    // Aborting before the disconnect keeps the pump from reporting the link loss a second time.
    m_state.pump.reset();
    QPointer<BleBridge> self(this);
    if (peripheral) {
        try {
            co_await peripheral->disconnect();
        } catch (const std::exception& error) {
            qCDebug(lcBle) << "disconnect failed:" << error.what();
        }
    }
    // The disconnect wait may outlive the bridge; then no event is emitted and nothing is thrown,
    // keeping this command free of failures.
    if (self)
        emitState(QStringLiteral("disconnected"));
}

QCoro::Task<> BleBridge::bleWrite(std::vector<std::uint8_t> data)
{
    const std::shared_ptr<BlePeripheral> peripheral = m_state.peripheral;
    if (!peripheral)
        throw BleError(kNotConnectedMessage);
    // Looked up for every write: nothing about the characteristic outlives the call.
    const std::vector<BleCharacteristic> characteristics = peripheral->characteristics();
    const auto target = std::find_if(characteristics.begin(), characteristics.end(), [](const auto& c) {
        return sameUuid(c.uuid, kWriteCharacteristicUuid) && sameUuid(c.serviceUuid, kSensorServiceUuid);
    });
    if (target == characteristics.end())
        throw BleError(kNoWriteMessage);
    // Uses write without response whenever the characteristic offers it, and write with response
    // otherwise.
    const BleWriteType type = target->properties.writeWithoutResponse ? BleWriteType::WithoutResponse
                                                                      : BleWriteType::WithResponse;
    const QByteArray bytes(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    co_await peripheral->write(*target, bytes, type);
}

QCoro::Task<std::shared_ptr<BleAdapter>> BleBridge::firstAdapter()
{
    const auto adapters = co_await m_central.adapters();
    // An empty adapter list fails the command with the no-adapter message; otherwise the
    // facility's first adapter is used.
    if (adapters.empty())
        throw BleError(kNoAdapterMessage);
    co_return adapters.front();
}

QCoro::Task<std::shared_ptr<BlePeripheral>> BleBridge::findPeripheral(
    std::shared_ptr<BleAdapter> adapter, QString deviceId)
{
    const auto peripherals = co_await adapter->peripherals();
    for (const auto& peripheral : peripherals) {
        if (peripheral->id() == deviceId)
            co_return peripheral;
    }
    // An empty pointer means the id is not listed; bleConnect turns it into one rescan or the
    // not-found error.
    co_return std::shared_ptr<BlePeripheral> {};
}

void BleBridge::emitState(const QString& state, std::optional<QString> message)
{
    qCDebug(lcBle) << "state" << state << message.value_or(QString());
    emit stateEvent({state, std::move(message)});
}

void BleBridge::emitData(const QByteArray& value)
{
    BleDataPayload payload;
    payload.data.assign(value.begin(), value.end());
    // Negative clock readings are clamped to zero before the unsigned cast, so -5 becomes 0
    // instead of wrapping to a huge value.
    payload.timestampMs = static_cast<std::uint64_t>(std::max<std::int64_t>(m_clock.nowMs(), 0));
    emit dataEvent(payload);
}

} // namespace corvanta
