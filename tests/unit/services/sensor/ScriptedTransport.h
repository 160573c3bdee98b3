/*
 * Provides a SensorTransport for tests that records each call and write with its virtual time and
 * takes its answers from public script fields. Writes run through a small register model that may
 * schedule a reply frame to the data listeners kReplyLatency later. State and data reports go only
 * to listeners registered through onStateChanged and onData, and tests can push their own with
 * emitState, emitData, emitFrame and emitRegisterReply. A shared alive flag lets scans and replies
 * still waiting on virtual time end quietly after the transport is destroyed.
 */
#pragma once

#include "ListenerList.h"
#include "SensorTransport.h"
#include "protocol/FrameEncoder.h"
#include "protocol/ProtocolConstants.h"
#include "time/VirtualTime.h"

#include <chrono>
#include <exception>
#include <map>
#include <memory>
#include <optional>

namespace corvanta::testing {

/// A transport whose every answer the test decides, with a tiny register model of the sensor: read
/// commands are answered after kReplyLatency with the configured rate or battery value, and the
/// unlock + rate + save sequence sets the rate register when `acceptsRateChange`.
class ScriptedTransport final : public SensorTransport {
public:
    static constexpr std::chrono::milliseconds kReplyLatency {5};

    // One recorded write: its bytes and the virtual time elapsed when write() was called.
    struct Write {
        std::vector<std::uint8_t> bytes;
        std::chrono::milliseconds at;
    };

    explicit ScriptedTransport(VirtualTime& time)
        : m_time(time)
    {
    }
    // Pending scan and reply coroutines hold a copy of m_alive and check it after their wait, so
    // they stop instead of using a destroyed transport.
    ~ScriptedTransport() override { *m_alive = false; }

    // Script.
    std::vector<DiscoveredDevice> devices;
    std::exception_ptr scanError;
    std::exception_ptr connectError;
    /// Connect failures of single devices, for switching between sensors.
    std::map<QString, std::exception_ptr> connectErrors;
    // Zero returns the scan result without waiting on virtual time.
    std::chrono::milliseconds scanDuration {0};
    /// Whether connect() reports "connected" before it completes, as the contract demands.
    bool reportsConnected = true;
    /// Answer of the rate register; empty: the sensor never answers it.
    std::optional<std::uint16_t> rateValue = OutputRateCode::hz50;
    // When false a rate write is recorded but the register keeps its old value, so a read-back
    // still shows the old rate.
    bool acceptsRateChange = true;
    /// Answer of the battery register; empty: never answered.
    std::optional<std::uint16_t> batteryRaw;
    std::exception_ptr writeError;

    // Record.
    std::vector<Write> writes;
    std::vector<QString> connectCalls;
    /// Virtual time at which each scan started.
    std::vector<std::chrono::milliseconds> scanTimes;
    int scanCalls = 0;
    int disconnectCalls = 0;

    // Records the call, optionally waits scanDuration, then throws scanError or returns a copy of
    // devices; after destruction it returns an empty list.
    QCoro::Task<std::vector<DiscoveredDevice>> scan() override
    {
        ++scanCalls;
        scanTimes.push_back(m_time.elapsed());
        const auto alive = m_alive;
        if (scanDuration.count() > 0)
            co_await m_time.wait(scanDuration);
        if (!*alive)
            co_return {};
        if (scanError)
            std::rethrow_exception(scanError);
        // An explicit copy: GCC 12 moves from a member named in co_return.
        co_return std::vector<DiscoveredDevice>(devices);
    }

    // Runs without suspending: "connecting", then either "error" with the matching exception or
    // "connected" unless reportsConnected is off.
    QCoro::Task<> connect(QString deviceId) override
    {
        connectCalls.push_back(deviceId);
        emitState("connecting");
        const auto deviceError = connectErrors.find(deviceId);
        if (const std::exception_ptr error
            = deviceError != connectErrors.end() ? deviceError->second : connectError) {
            emitState("error");
            std::rethrow_exception(error);
        }
        if (reportsConnected)
            emitState("connected");
        co_return;
    }

    QCoro::Task<> disconnect() override
    {
        ++disconnectCalls;
        emitState("disconnected");
        co_return;
    }

    // The write is recorded before writeError is thrown, so failed writes still appear in writes
    // and in read counts.
    QCoro::Task<> write(std::vector<std::uint8_t> bytes) override
    {
        writes.push_back({bytes, m_time.elapsed()});
        if (writeError)
            std::rethrow_exception(writeError);
        // Only writes that did not throw reach the register model.
        model(bytes);
        co_return;
    }

    Unsubscribe onData(DataCallback callback) override { return m_data.add(std::move(callback)); }
    Unsubscribe onStateChanged(StateCallback callback) override { return m_states.add(std::move(callback)); }
    void dispose() override { }

    void emitState(const QString& state) { m_states.notify(state); }
    void emitData(std::vector<std::uint8_t> bytes, double timestamp)
    {
        m_data.notify(SensorDataEvent {std::move(bytes), timestamp});
    }
    void emitFrame(const FrameBytes& frame, double timestamp)
    {
        emitData(std::vector<std::uint8_t>(frame.begin(), frame.end()), timestamp);
    }
    void emitRegisterReply(std::uint16_t registerAddress, std::uint16_t value, double timestamp)
    {
        // The value fills the first of eight reply slots; the rest are zero.
        emitFrame(encodeRegisterReply(registerAddress, {value, 0, 0, 0, 0, 0, 0, 0}), timestamp);
    }

    // Only the bytes of each write, in order, for comparison with expected command lists.
    std::vector<std::vector<std::uint8_t>> writtenBytes() const
    {
        std::vector<std::vector<std::uint8_t>> result;
        for (const Write& write : writes)
            result.push_back(write.bytes);
        return result;
    }

private:
    // Matches exact byte patterns; the unlock flag is never cleared, so after one unlock every
    // later rate write is accepted while acceptsRateChange holds.
    void model(const std::vector<std::uint8_t>& bytes)
    {
        if (bytes == std::vector<std::uint8_t> {0xCD, 0xEB, 0x82, 0x24, 0xF6})
            m_unlocked = true;
        // An accepted rate write stores its fourth byte as the new register value.
        if (bytes.size() == 5 && bytes[0] == 0xFF && bytes[1] == 0xAA && bytes[2] == SensorRegister::rate
            && m_unlocked && acceptsRateChange)
            rateValue = bytes[3];
        // A read request names the register in its fourth byte; only the rate and battery
        // registers have answers, and an empty answer means no reply at all, which the service
        // meets as a timeout.
        if (bytes.size() == 5 && bytes[0] == 0xFF && bytes[1] == 0xAA && bytes[2] == 0x27) {
            const std::uint16_t registerAddress = bytes[3];
            const std::optional<std::uint16_t> value = registerAddress == SensorRegister::rate ? rateValue
                : registerAddress == SensorRegister::battery                                   ? batteryRaw
                                                                                               : std::nullopt;
            if (value)
                reply(m_alive, registerAddress, *value);
        }
    }

    // Takes the alive flag by value so the check after the wait never reads from a destroyed
    // transport.
    QCoro::Task<> reply(std::shared_ptr<bool> alive, std::uint16_t registerAddress, std::uint16_t value)
    {
        co_await m_time.wait(kReplyLatency);
        if (*alive)
            emitRegisterReply(registerAddress, value, static_cast<double>(m_time.nowMs()));
    }

    VirtualTime& m_time;
    ListenerList<SensorDataEvent> m_data;
    ListenerList<QString> m_states;
    bool m_unlocked = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace corvanta::testing
