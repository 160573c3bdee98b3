/*
 * Drives one sensor link. Bytes from the transport are assembled into frames, and frames update
 * the motion input and battery reading that are published to subscribers as snapshots. Connection
 * set-up reads the output-rate register and, if needed, unlocks, sets and saves 50 Hz before the
 * state becomes connected. A connection generation, bumped by each connect, disconnect and failed
 * set-up, lets an older coroutine see after any await that it no longer owns the state. Register
 * reads wait in a one-per-address map and are settled by the matching reply, their own time-out, a
 * newer read of the same address, or a rejection of all pending reads.
 */
#include "sensor/SensorService.h"

#include "SnapshotPublisher.h"
#include "protocol/HexText.h"
#include "protocol/ProtocolConstants.h"
#include "protocol/RealtimeFrameParser.h"
#include "protocol/SensorCommands.h"
#include "sensor/DetachedTask.h"
#include "sensor/SensorServiceError.h"
#include "time/Delay.h"

#include <QLoggingCategory>

#include <coroutine>
#include <cstdio>
#include <variant>

namespace corvanta {

namespace {

Q_LOGGING_CATEGORY(lcSensor, "corvanta.services.sensor")

std::exception_ptr serviceError(const char* message)
{
    // Wraps the message as an exception_ptr, the form in which completions are rejected.
    return std::make_exception_ptr(SensorServiceError(message));
}

/// Errors reach callers as exceptions derived from std::exception; anything else is wrapped so that
/// every failure carries a readable message.
std::exception_ptr toError(const std::exception_ptr& error)
{
    try {
        // Rethrowing is the only way to learn the stored type: a std::exception passes through
        // unchanged, and anything else is replaced by a generic message.
        std::rethrow_exception(error);
    } catch (const std::exception&) {
        return error;
    } catch (...) {
        return serviceError("未知错误。");
    }
}

} // namespace

/// The wait of one register read: settled once, by a reply, a time-out or a rejection.
class SensorService::ReadCompletion : public std::enable_shared_from_this<ReadCompletion> {
public:
    using Result = std::variant<std::monostate, RegisterReply, std::exception_ptr>;

    /// Holds the completion by shared pointer, so the compiler may copy the awaiter freely.
    struct Awaiter {
        // Shared ownership keeps the completion alive while a coroutine is suspended on it, even
        // after its map entry has been erased.
        std::shared_ptr<ReadCompletion> completion;

        // A completion settled before the wait does not suspend, and await_resume reads its result
        // at once.
        bool await_ready() const noexcept { return completion->settled(); }
        // Stores the coroutine so that settle() can resume it.
        void await_suspend(std::coroutine_handle<> waiter) { completion->m_waiter = waiter; }
        RegisterReply await_resume() const
        {
            if (const auto* error = std::get_if<std::exception_ptr>(&completion->m_result))
                std::rethrow_exception(*error);
            return std::get<RegisterReply>(completion->m_result);
        }
    };

    void resolve(const RegisterReply& reply) { settle(reply); }
    void reject(const std::exception_ptr& error) { settle(error); }
    Awaiter wait() { return Awaiter {shared_from_this()}; }

private:
    bool settled() const { return !std::holds_alternative<std::monostate>(m_result); }
    void settle(Result result)
    {
        // The first settlement wins; a reply that arrives after the time-out has rejected the read
        // changes nothing.
        if (settled())
            return;
        m_result = std::move(result);
        // The handle is cleared before resuming, and the waiter runs inside this call. This
        // synchronous resumption is why readRegister waits zero milliseconds before it continues.
        if (const auto waiter = std::exchange(m_waiter, {}))
            waiter.resume();
    }

    Result m_result;
    std::coroutine_handle<> m_waiter;
};

struct SensorService::PendingRegisterRead {
    // The connection generation when the read was issued; a reply under a different generation is
    // rejected as stale.
    std::uint64_t generation = 0;
    // Tells successive reads of one address apart, so a time-out or a failed write removes only
    // its own entry.
    std::uint64_t id = 0;
    std::shared_ptr<ReadCompletion> completion;
};

std::string SensorService::registerTimeoutMessage(std::uint16_t registerAddress)
{
    char hex[8];
    // "%02x" prints at least two hex digits, e.g. 0x5 becomes "05"; a 16-bit address needs at most
    // four digits plus the terminator, which fits in the buffer.
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned>(registerAddress));
    return std::string("读取寄存器 0x") + hex + " 超时。";
}

SensorService::SensorService(std::unique_ptr<SensorTransport> transport, Delay& delay, QObject* parent)
    : QObject(parent)
    , m_transport(std::move(transport))
    , m_delay(delay)
    , m_subscribers(std::make_unique<SnapshotPublisher<SensorSnapshot>>(
          [this](const SensorSnapshot& snapshot) { emit snapshotPublished(snapshot); }))
    , m_state(sensor_state::kIdle)
    , m_battery(emptyBatteryReading())
{
    // The returned unsubscribe functions are kept and called in the destructor, so these
    // callbacks, which capture this, are detached first.
    m_transportSubscriptions.push_back(m_transport->onData(
        [this](const SensorDataEvent& event) { handleData(event.data, event.timestamp); }));
    m_transportSubscriptions.push_back(
        m_transport->onStateChanged([this](const QString& state) { handleTransportState(state); }));
}

SensorService::~SensorService()
{
    for (const auto& unsubscribe : m_transportSubscriptions)
        unsubscribe();
}

QCoro::Task<std::vector<DiscoveredDevice>> SensorService::scan()
{
    return m_transport->scan();
}

QCoro::Task<> SensorService::connect(QString deviceId)
{
    // Bumping the generation cancels any earlier set-up, rejects its pending reads and clears
    // frame and battery state.
    const std::uint64_t generation = beginConnectionSetup();
    bool linkUp = false;
    std::exception_ptr failure;
    try {
        co_await m_transport->connect(std::move(deviceId));
        // Marks that the transport's connect returned. The error path uses it to tell a link that
        // never came up from a set-up that failed on a live link.
        linkUp = true;
        ensureSetupActive(generation);
        co_await ensureOutputRate50Hz(generation);
        ensureSetupActive(generation);
        finishConnectionSetup(generation);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }

    // A newer connect, a disconnect or an earlier failure owns the state now: report, change nothing.
    if (m_connectionGeneration != generation)
        std::rethrow_exception(failure);
    // The link never came up and the transport never reported connected for this attempt, so the
    // transport's own error is reported and nothing is disconnected. In every other case the
    // failure is replaced by the generic set-up message and the link is dropped.
    if (!linkUp && m_linkUpGeneration != generation) {
        failConnectionSetup(toError(failure));
        std::rethrow_exception(failure);
    }
    const std::exception_ptr setupFailed = serviceError(kSetupFailedMessage);
    failConnectionSetup(setupFailed);
    try {
        // A failing disconnect is only logged, so the set-up failure remains the error the caller
        // receives.
        co_await m_transport->disconnect();
    } catch (const std::exception& error) {
        qCInfo(lcSensor) << "[sensor] disconnect after a failed set-up failed:" << error.what();
    }
    std::rethrow_exception(setupFailed);
}

QCoro::Task<> SensorService::disconnect()
{
    // Any running connect's next ensureSetupActive then throws the cancelled message, and its
    // error path leaves the state to this call.
    ++m_connectionGeneration;
    m_setupGeneration.reset();
    m_transportReady = false;
    rejectPendingRegisterReads(serviceError(kDisconnectCancelledMessage));
    stopBatteryPolling();
    disconnectGameInput();
    // The state changes above happen before this await, so they hold even if the transport's
    // disconnect throws.
    co_await m_transport->disconnect();
}

QCoro::Task<> SensorService::readBattery()
{
    if (m_state != sensor_state::kConnected)
        co_return;
    // Only the request is written; the value arrives later as a register frame and is handled in
    // handleBatteryRegister.
    co_await writeCommand(readBatteryCommand());
}

void SensorService::startCalibration()
{
    m_motion.startCalibration(MotionMapper::kDefaultCalibrationMs);
    publish();
}

void SensorService::resetCalibration()
{
    m_motion.resetCalibration();
    // With a frame present, the input is recomputed against the reset calibration; without one, it
    // is zeroed and marked uncalibrated.
    if (m_frame) {
        recomputeGameInput();
    } else {
        m_gameInput.calibrated = false;
        m_gameInput.x = 0.0;
        m_gameInput.y = 0.0;
    }
    publish();
}

void SensorService::updateMotionConfig(const MotionConfig& config)
{
    m_motion.updateConfig(config);
    if (m_frame)
        recomputeGameInput();
    publish();
}

SensorService::Unsubscribe SensorService::onSnapshot(SnapshotCallback callback)
{
    return m_subscribers->subscribe(std::move(callback), getSnapshot());
}

SensorSnapshot SensorService::getSnapshot() const
{
    // The rate field counts the frame times kept within kRateWindowMs of the newest frame.
    return SensorSnapshot {
        m_state, m_frame, m_gameInput, static_cast<int>(m_frameTimes.size()), m_rawHex, m_battery};
}

void SensorService::handleData(std::span<const std::uint8_t> bytes, double timestamp)
{
    // The assembler may return no frame or several frames per chunk, carrying partial bytes over
    // to the next call.
    for (const RawFrame& frame : m_assembler.push(bytes, timestamp)) {
        // The hex text always shows the last frame, of any type; frames that are neither realtime
        // nor register frames are otherwise ignored.
        m_rawHex = toHexText(frame.bytes);
        const std::uint8_t type = frame.bytes[1];
        if (type == ProtocolConstants::realtimeFrameType)
            handleRealtimeFrame(frame.bytes, frame.timestamp);
        else if (type == ProtocolConstants::registerFrameType)
            handleRegisterFrame(frame.bytes, frame.timestamp);
    }
}

void SensorService::handleRealtimeFrame(std::span<const std::uint8_t> bytes, double timestamp)
{
    const std::optional<ImuFrame> frame = RealtimeFrameParser::parseRealtimeFrame(bytes, timestamp);
    if (!frame)
        return;
    m_frame = frame;
    m_frameTimes.push_back(frame->timestamp);
    // Times older than the window are dropped from the front, so the deque's size is the number of
    // frames within kRateWindowMs of this one.
    while (!m_frameTimes.empty() && m_frameTimes.front() < frame->timestamp - kRateWindowMs)
        m_frameTimes.pop_front();
    recomputeGameInput();
    publish();
}

void SensorService::handleRegisterFrame(std::span<const std::uint8_t> bytes, double timestamp)
{
    const std::optional<RegisterReply> reply = RegisterFrameParser::parse(bytes, timestamp);
    if (!reply)
        return;
    // The reply first settles any read waiting on its address. A battery reply then also updates
    // the reading, whether polling or another caller asked for it.
    resolvePendingRegisterRead(*reply);
    if (reply->registerAddress == SensorRegister::battery)
        handleBatteryRegister(*reply, bytes);
}

void SensorService::handleBatteryRegister(const RegisterReply& reply, std::span<const std::uint8_t> bytes)
{
    // Only the first register value is used as the raw battery level.
    const int raw = reply.values[0];
    m_battery = BatteryReading {raw, batteryPercentFromRaw(raw), reply.timestamp, toHexText(bytes)};
    publish();
}

void SensorService::handleTransportState(const QString& state)
{
    if (state == sensor_state::kConnected) {
        // A repeated connected report on a link that has finished set-up is ignored; any other
        // connected report puts the service into configuring, with input stopped until set-up
        // completes.
        if (m_state == sensor_state::kConnected && !m_setupGeneration)
            return;
        m_transportReady = true;
        // Records that the link of this set-up came up; connect's error path reads this value.
        if (m_setupGeneration)
            m_linkUpGeneration = m_setupGeneration;
        m_state = sensor_state::kConfiguring;
        stopBatteryPolling();
        disconnectGameInput();
        publish();
        return;
    }
    // The desktop bridge reports its scan progress even while a sensor stays linked; those words say
    // nothing about the link, so a configured sensor keeps streaming game input through a device search
    // (the switch dialog promises that cancelling leaves the connection as it was).
    const bool scanProgress = state == sensor_state::kScanning || state == sensor_state::kIdle;
    if (scanProgress && m_state == sensor_state::kConnected && !m_setupGeneration)
        return;
    m_state = state;
    // Only disconnected and error end the link for pending reads; other states leave them waiting.
    if (state == sensor_state::kDisconnected || state == sensor_state::kError) {
        m_transportReady = false;
        rejectPendingRegisterReads(serviceError(kLinkInterruptedMessage));
    }
    stopBatteryPolling();
    m_battery = emptyBatteryReading();
    disconnectGameInput();
    publish();
}

std::uint64_t SensorService::beginConnectionSetup()
{
    const std::uint64_t generation = ++m_connectionGeneration;
    m_setupGeneration = generation;
    m_transportReady = false;
    // Reads from an older connection are rejected, so their waiters fail instead of receiving this
    // link's replies.
    rejectPendingRegisterReads(serviceError(kNewConnectionMessage));
    // Partial bytes left from the previous link must not be joined to frames from the new one.
    m_assembler.reset();
    m_frameTimes.clear();
    stopBatteryPolling();
    m_battery = emptyBatteryReading();
    disconnectGameInput();
    return generation;
}

void SensorService::ensureSetupActive(std::uint64_t generation) const
{
    // A set-up is active only while both generations match: finishConnectionSetup,
    // failConnectionSetup and disconnect each clear the set-up generation.
    if (m_connectionGeneration != generation || m_setupGeneration != generation)
        throw SensorServiceError(kSetupCancelledMessage);
    // m_transportReady is set only when the transport reports connected and is cleared on
    // disconnect or error, so a dropped link fails the set-up with its own message.
    if (!m_transportReady)
        throw SensorServiceError(kLinkInterruptedMessage);
}

QCoro::Task<> SensorService::ensureOutputRate50Hz(std::uint64_t generation)
{
    // The rate is written only when the sensor does not already report 50 Hz.
    const RegisterReply current = co_await readRegister(SensorRegister::rate, generation);
    if (current.values[0] == OutputRateCode::hz50)
        co_return;

    ensureSetupActive(generation);
    // Unlock, set the rate, then save, each followed by a wait and a fresh check that the set-up
    // is still this one; the rate is then read back to confirm it.
    co_await writeCommand(unlockCommand());
    co_await m_delay.wait(kConfigCommandGap);
    ensureSetupActive(generation);
    co_await writeCommand(setOutputRate50HzCommand());
    co_await m_delay.wait(kConfigCommandGap);
    ensureSetupActive(generation);
    co_await writeCommand(saveConfigurationCommand());
    co_await m_delay.wait(kConfigSaveSettle);
    ensureSetupActive(generation);
    const RegisterReply confirmed = co_await readRegister(SensorRegister::rate, generation);
    if (confirmed.values[0] != OutputRateCode::hz50)
        throw SensorServiceError(kRateNotConfirmedMessage);
}

void SensorService::finishConnectionSetup(std::uint64_t generation)
{
    ensureSetupActive(generation);
    // With the set-up generation cleared, later connected reports count as repeats, and any
    // further check for this generation throws.
    m_setupGeneration.reset();
    // The rate then counts only frames received since the link was configured.
    m_frameTimes.clear();
    m_state = sensor_state::kConnected;
    if (m_frame)
        recomputeGameInput();
    startBatteryPolling();
    publish();
}

void SensorService::failConnectionSetup(const std::exception_ptr& error)
{
    // Bumping the generation marks every coroutine of the failed attempt as no longer owning the
    // state.
    ++m_connectionGeneration;
    m_setupGeneration.reset();
    m_transportReady = false;
    rejectPendingRegisterReads(error);
    stopBatteryPolling();
    m_battery = emptyBatteryReading();
    disconnectGameInput();
    m_state = sensor_state::kError;
    publish();
}

QCoro::Task<RegisterReply> SensorService::readRegister(
    std::uint16_t registerAddress, std::uint64_t generation)
{
    ensureSetupActive(generation);
    // Only one read per address is kept: a new read rejects the older one with
    // kReadReplacedMessage.
    if (const auto existing = m_pendingRegisterReads.find(registerAddress);
        existing != m_pendingRegisterReads.end()) {
        const auto completion = existing->second.completion;
        // The entry is erased before rejecting, since the rejection resumes its waiter at once.
        m_pendingRegisterReads.erase(existing);
        completion->reject(serviceError(kReadReplacedMessage));
    }

    const std::uint64_t readId = ++m_nextReadId;
    const auto completion = std::make_shared<ReadCompletion>();
    m_pendingRegisterReads[registerAddress] = PendingRegisterRead {generation, readId, completion};
    // The time-out job starts before the write and carries readId, so it can expire only this
    // read.
    startDetached(this, &SensorService::expireRegisterRead, registerAddress, readId);

    std::exception_ptr writeFailure;
    try {
        co_await writeCommand(readRegisterCommand(registerAddress));
    } catch (...) {
        writeFailure = toError(std::current_exception());
    }
    // The entry is removed only if it is still this read's, since a newer read may have replaced
    // it during the write; rejecting then makes the wait below return at once.
    if (writeFailure) {
        const auto pending = m_pendingRegisterReads.find(registerAddress);
        if (pending != m_pendingRegisterReads.end() && pending->second.id == readId)
            m_pendingRegisterReads.erase(pending);
        completion->reject(writeFailure);
    }

    std::variant<RegisterReply, std::exception_ptr> outcome;
    try {
        outcome = co_await completion->wait();
    } catch (...) {
        outcome = std::current_exception();
    }
    // Replies and rejections are settled from inside transport callbacks and other operations; the
    // waiting set-up continues only once that code has finished, as if the result had been queued.
    co_await m_delay.wait(std::chrono::milliseconds {0});
    if (const auto* error = std::get_if<std::exception_ptr>(&outcome))
        std::rethrow_exception(*error);
    co_return std::get<RegisterReply>(outcome);
}

QCoro::Task<> SensorService::expireRegisterRead(
    QPointer<SensorService> self, std::uint16_t registerAddress, std::uint64_t readId)
{
    co_await m_delay.wait(kRegisterReadTimeout);
    if (!self)
        co_return;
    const auto pending = m_pendingRegisterReads.find(registerAddress);
    // A missing entry or another id means this read has already been settled or replaced, so there
    // is nothing to expire.
    if (pending == m_pendingRegisterReads.end() || pending->second.id != readId)
        co_return;
    const auto completion = pending->second.completion;
    m_pendingRegisterReads.erase(pending);
    completion->reject(serviceError(registerTimeoutMessage(registerAddress).c_str()));
}

void SensorService::resolvePendingRegisterRead(const RegisterReply& reply)
{
    const auto pending = m_pendingRegisterReads.find(reply.registerAddress);
    if (pending == m_pendingRegisterReads.end())
        return;
    const PendingRegisterRead read = pending->second;
    m_pendingRegisterReads.erase(pending);
    if (read.generation != m_connectionGeneration)
        read.completion->reject(serviceError(kStaleReplyMessage));
    else
        read.completion->resolve(reply);
}

void SensorService::rejectPendingRegisterReads(const std::exception_ptr& error)
{
    // The map is emptied before any rejection, so waiters resumed inside this loop find it empty,
    // and reads they start are not rejected by it.
    auto pending = std::exchange(m_pendingRegisterReads, {});
    for (auto& [registerAddress, read] : pending)
        read.completion->reject(error);
}

QCoro::Task<> SensorService::writeCommand(SensorCommand command)
{
    co_await m_transport->write(std::vector<std::uint8_t>(command.begin(), command.end()));
}

void SensorService::startBatteryPolling()
{
    stopBatteryPolling();
    // The loop gets the generation as it stands after the bump; the next stopBatteryPolling bumps
    // it again, and the loop ends at its next check.
    startDetached(this, &SensorService::pollBattery, m_batteryPollGeneration);
}

void SensorService::stopBatteryPolling()
{
    ++m_batteryPollGeneration;
}

QCoro::Task<> SensorService::pollBattery(QPointer<SensorService> self, std::uint64_t pollGeneration)
{
    while (m_state == sensor_state::kConnected) {
        try {
            co_await readBattery();
        } catch (const std::exception& error) {
            qCInfo(lcSensor) << "[sensor] battery read failed:" << error.what();
        }
        // After each read the loop stops if the service is gone, polling has been restarted or
        // stopped, or the link is no longer connected.
        if (!self || pollGeneration != m_batteryPollGeneration || m_state != sensor_state::kConnected)
            co_return;
        co_await m_delay.wait(kBatteryPollInterval);
        // The connection state is checked again at the head of the loop.
        if (!self || pollGeneration != m_batteryPollGeneration)
            co_return;
    }
}

void SensorService::disconnectGameInput()
{
    m_gameInput.connected = false;
    m_gameInput.x = 0.0;
    m_gameInput.y = 0.0;
}

void SensorService::recomputeGameInput()
{
    // The second argument tells the mapper whether the link has finished set-up.
    m_gameInput = m_motion.process(*m_frame, m_state == sensor_state::kConnected);
}

void SensorService::publish()
{
    m_subscribers->publish(getSnapshot());
}

} // namespace corvanta
