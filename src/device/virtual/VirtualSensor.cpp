/*
 * Models the device side of a virtual link. acceptConnection opens a link with a fresh
 * notification stream; startNotifications launches a loop that encodes a realtime frame from the
 * motion source at the current rate; receiveWrite records every write and interprets the unlock
 * code, register reads and, while unlocked, rate and save writes. All outgoing bytes pass through
 * send, which cuts them into the configured chunk sizes. m_linkGeneration rises at every link
 * start and end, and each delayed coroutine compares it after its wait, so work of an ended link
 * never reaches a newer one.
 */
#include "virtual/VirtualSensor.h"

#include "BleError.h"
#include "ble/BleUuids.h"
#include "protocol/FrameEncoder.h"
#include "protocol/ProtocolConstants.h"
#include "virtual/ScriptedMotion.h"

#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace corvanta {

namespace {

Q_LOGGING_CATEGORY(lcVirtual, "corvanta.device.virtual", QtInfoMsg)

constexpr std::array<std::uint8_t, 5> kUnlock = {0xCD, 0xEB, 0x82, 0x24, 0xF6};
constexpr std::uint8_t kCommandPrefix0 = 0xFF;
constexpr std::uint8_t kCommandPrefix1 = 0xAA;
constexpr std::uint8_t kReadRegister = 0x27;
// A register reply leaves the sensor a little after the request, never within the same write.
constexpr std::chrono::milliseconds kReplyLatency {20};

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

VirtualSensor::VirtualSensor(VirtualSensorConfig config, Delay& delay, Clock& clock, QObject* parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_delay(delay)
    , m_clock(clock)
    , m_motion(std::make_shared<ScriptedMotion>(ScriptedMotion::Pattern::Still))
    , m_stream(std::make_shared<BleNotificationStream>())
    , m_rateCode(m_config.powerOnRateCode)
    , m_savedRateCode(m_config.powerOnRateCode)
    , m_advertisingSinceMs(clock.monotonicMs())
{
    if (m_config.chunkSizes.empty())
        m_config.chunkSizes = {ProtocolConstants::realtimeFrameLength};
    // Finished at once so stream() hands out an ended stream before the first link.
    m_stream->finish();
}

VirtualSensor::~VirtualSensor()
{
    m_stream->finish();
}

void VirtualSensor::setFaults(const VirtualSensorFaults& faults)
{
    m_faults = faults;
}

void VirtualSensor::setMotionSource(std::shared_ptr<MotionSource> source)
{
    // A null source is ignored; the motion stays as it was, a still pose by default.
    if (source)
        m_motion = std::move(source);
}

void VirtualSensor::setBatteryRaw(std::uint16_t raw)
{
    m_config.batteryRaw = raw;
}

void VirtualSensor::setChunkSizes(std::vector<std::size_t> sizes)
{
    // Zero sizes are dropped; if none remain, each value is one realtime frame long. The index
    // restarts at the first size.
    std::erase(sizes, std::size_t {0});
    m_config.chunkSizes
        = sizes.empty() ? std::vector<std::size_t> {ProtocolConstants::realtimeFrameLength} : sizes;
    m_chunkIndex = 0;
}

void VirtualSensor::setAdvertising(bool advertising)
{
    // The start time only moves on an off-to-on change, so setting true again does not push back a
    // scan's discovery time.
    if (advertising && !m_advertising)
        m_advertisingSinceMs = m_clock.monotonicMs();
    m_advertising = advertising;
}

void VirtualSensor::dropLink()
{
    endLink();
}

void VirtualSensor::powerCycle()
{
    endLink();
    // The rate falls back to what the last save write stored; the lock closes even when no link
    // was up.
    m_rateCode = m_savedRateCode;
    m_unlocked = false;
}

double VirtualSensor::rateHz(std::uint16_t rateCode)
{
    // Example: code 0x08 gives 50 Hz, which streamFrames turns into a 20 ms period; the power-on
    // code 6 is not listed and gives 10 Hz, a 100 ms period.
    switch (rateCode) {
    case 0x01:
        return 0.2;
    case 0x02:
        return 0.5;
    case 0x03:
        return 1.0;
    case 0x04:
        return 2.0;
    case 0x05:
        return 5.0;
    case 0x07:
        return 20.0;
    case 0x08:
        return 50.0;
    case 0x09:
        return 100.0;
    case 0x0B:
        return 200.0;
    default:
        return 10.0;
    }
}

QCoro::Task<> VirtualSensor::acceptConnection()
{
    QPointer<VirtualSensor> self(this);
    // Faults are checked after the wait, so an unreachable device still takes the full connect
    // time before failing.
    co_await m_delay.wait(m_config.connectDelay + m_faults.extraConnectDelay);
    if (!self)
        throw BleError(QStringLiteral("Virtual device is gone"));
    if (m_faults.unreachable || !m_advertising)
        throw BleError(QStringLiteral("Device unreachable: connection attempt timed out"));
    // Connecting over an existing link changes nothing, not even the link count.
    if (m_linked)
        co_return;
    m_linked = true;
    ++m_linkCount;
    ++m_linkGeneration;
    // Each link gets its own stream; endLink finished the previous one, so its readers end instead
    // of seeing the new link's data.
    m_stream = std::make_shared<BleNotificationStream>();
    m_pending.clear();
    m_chunkIndex = 0;
    m_lastPose.reset();
    qCDebug(lcVirtual) << m_config.id << "link up at" << rateHz(m_rateCode) << "Hz";
    emit linkChanged(true);
}

void VirtualSensor::closeConnection()
{
    endLink();
}

std::vector<BleCharacteristic> VirtualSensor::gattCharacteristics() const
{
    // The fallback is the standard Device Name characteristic of the Generic Access service.
    if (!m_config.isSensor || m_faults.missingSensorService) {
        // Unrelated devices still have the generic services every peripheral carries.
        return {{QStringLiteral("00002a00-0000-1000-8000-00805f9b34fb"),
            QStringLiteral("00001800-0000-1000-8000-00805f9b34fb"), {.read = true}}};
    }
    BleCharacteristicProperties notify {.notify = !m_faults.indicateOnlyNotify, .indicate = true};
    BleCharacteristicProperties write {
        .write = !m_faults.writeWithoutProperties, .writeWithoutResponse = !m_faults.writeWithoutProperties};
    // Without write properties the characteristic is made readable, so it still offers some
    // property.
    if (m_faults.writeWithoutProperties)
        write.read = true;
    const QString service = QLatin1String(kSensorServiceUuid);
    return {{QLatin1String(kNotifyCharacteristicUuid), service, notify},
        {QLatin1String(kWriteCharacteristicUuid), service, write}};
}

void VirtualSensor::startNotifications(const BleCharacteristic& characteristic)
{
    if (!m_linked)
        throw BleError(QStringLiteral("Not connected"));
    if (!characteristic.properties.notify && !characteristic.properties.indicate)
        throw BleError(QStringLiteral("Characteristic does not support notifications"));
    // A second subscription, another characteristic or a non-sensor device succeeds silently and
    // starts no further frame loop.
    if (m_notifying || !sameUuid(characteristic.uuid, kNotifyCharacteristicUuid) || !m_config.isSensor)
        return;
    m_notifying = true;
    streamFrames(m_linkGeneration);
}

void VirtualSensor::receiveWrite(const BleCharacteristic& characteristic, const QByteArray& data)
{
    if (!m_linked)
        throw BleError(QStringLiteral("Not connected"));
    if (!characteristic.properties.write && !characteristic.properties.writeWithoutResponse)
        throw BleError(QStringLiteral("Write not permitted"));
    if (m_faults.writesRefused)
        throw BleError(QStringLiteral("GATT write refused"));
    std::vector<std::uint8_t> bytes(data.begin(), data.end());
    m_writes.push_back(bytes);
    emit commandReceived(data);
    // Only five-byte writes to the write characteristic are interpreted, after every write has
    // been recorded and signalled; bytes[2] is the register, bytes[3] the value.
    if (!sameUuid(characteristic.uuid, kWriteCharacteristicUuid) || bytes.size() != kUnlock.size())
        return;
    if (std::equal(bytes.begin(), bytes.end(), kUnlock.begin())) {
        m_unlocked = true;
        return;
    }
    if (bytes[0] != kCommandPrefix0 || bytes[1] != kCommandPrefix1)
        return;
    const std::uint8_t registerAddress = bytes[2];
    // Reads need no unlock; bytes[3] names the register whose value is sent back.
    if (registerAddress == kReadRegister) {
        if (!m_faults.registerReadUnanswered)
            answerRegisterRead(bytes[3], m_linkGeneration);
        return;
    }
    // Configuration writes are ignored while locked, as the real sensor does.
    if (!m_unlocked)
        return;
    qCDebug(lcVirtual) << m_config.id << "register" << registerAddress << "set to" << bytes[3];
    if (registerAddress == SensorRegister::rate)
        m_rateCode = bytes[3];
    else if (registerAddress == SensorRegister::save)
        m_savedRateCode = m_rateCode;
}

std::shared_ptr<BleNotificationStream> VirtualSensor::stream() const
{
    return m_stream;
}

QCoro::Task<> VirtualSensor::streamFrames(std::uint64_t linkGeneration)
{
    QPointer<VirtualSensor> self(this);
    while (true) {
        const auto period
            = std::chrono::milliseconds {static_cast<std::int64_t>(std::lround(1000.0 / rateHz(m_rateCode)))};
        co_await m_delay.wait(period);
        if (!self || m_linkGeneration != linkGeneration || !m_linked)
            co_return;
        // With notificationsStop the loop keeps running without sending, so frames resume once the
        // fault is cleared.
        if (!m_faults.notificationsStop)
            emitRealtimeFrame();
    }
}

QCoro::Task<> VirtualSensor::answerRegisterRead(std::uint16_t registerAddress, std::uint64_t linkGeneration)
{
    QPointer<VirtualSensor> self(this);
    co_await m_delay.wait(kReplyLatency);
    // Replies go out only while notifications are on; registers other than rate and battery read
    // as 0.
    if (!self || m_linkGeneration != linkGeneration || !m_linked || !m_notifying
        || m_faults.notificationsStop)
        co_return;
    std::uint16_t value = 0;
    if (registerAddress == SensorRegister::rate)
        value = m_rateCode;
    else if (registerAddress == SensorRegister::battery)
        value = m_config.batteryRaw;
    const FrameBytes reply = encodeRegisterReply(registerAddress, {value, 0, 0, 0, 0, 0, 0, 0});
    send(reply.data(), reply.size());
}

void VirtualSensor::emitRealtimeFrame()
{
    const double now = m_clock.monotonicMs();
    const SensorPose pose = m_motion->poseAt(now);
    ImuFrame frame {};
    const double pitch = radians(pose.angleY);
    const double roll = radians(pose.angleX);
    // Gravity in g from pitch and roll. Example: angleY 30 and angleX 0 give accX -0.5, accY 0,
    // accZ about 0.866.
    frame.accX = -std::sin(pitch);
    frame.accY = std::sin(roll) * std::cos(pitch);
    frame.accZ = std::cos(roll) * std::cos(pitch);
    // Rates in degrees per second from the previous pose; they stay zero on a link's first frame,
    // because acceptConnection clears m_lastPose, and when the clock has not advanced. Example:
    // angleX from 10 to 12 over 20 ms gives 100.
    if (m_lastPose && now > m_lastPoseMs) {
        const double seconds = (now - m_lastPoseMs) / 1000.0;
        frame.gyroX = (pose.angleX - m_lastPose->angleX) / seconds;
        frame.gyroY = (pose.angleY - m_lastPose->angleY) / seconds;
        frame.gyroZ = (pose.angleZ - m_lastPose->angleZ) / seconds;
    }
    frame.angleX = pose.angleX;
    frame.angleY = pose.angleY;
    frame.angleZ = pose.angleZ;
    m_lastPose = pose;
    m_lastPoseMs = now;
    const FrameBytes bytes = encodeRealtimeFrame(frame);
    send(bytes.data(), bytes.size());
}

void VirtualSensor::send(const std::uint8_t* bytes, std::size_t size)
{
    m_pending.insert(m_pending.end(), bytes, bytes + size);
    const auto stream = m_stream;
    while (true) {
        // Sizes are used in turn over the whole byte stream. Example: sizes {12, 8} and a 20-byte
        // frame give a 12-byte and then an 8-byte value; leftover bytes short of the next size
        // wait in m_pending for the next frame.
        const std::size_t chunk = m_config.chunkSizes[m_chunkIndex % m_config.chunkSizes.size()];
        if (m_pending.size() < chunk)
            break;
        const QByteArray value(
            reinterpret_cast<const char*>(m_pending.data()), static_cast<qsizetype>(chunk));
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(chunk));
        ++m_chunkIndex;
        stream->deliver(QLatin1String(kNotifyCharacteristicUuid), value);
        // A listener may have dropped the link from inside the notification.
        if (stream != m_stream)
            break;
    }
}

void VirtualSensor::endLink()
{
    // Does nothing without a link, so repeated calls emit linkChanged(false) only once.
    if (!m_linked)
        return;
    m_linked = false;
    m_notifying = false;
    m_unlocked = false;
    // Raising the generation stops this link's frame loop and any register reply still waiting.
    ++m_linkGeneration;
    m_pending.clear();
    const auto stream = m_stream;
    stream->finish();
    qCDebug(lcVirtual) << m_config.id << "link down";
    emit linkChanged(false);
}

} // namespace corvanta
