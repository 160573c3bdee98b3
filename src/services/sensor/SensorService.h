#pragma once

#include "SensorTransport.h"
#include "motion/MotionMapper.h"
#include "protocol/FrameAssembler.h"
#include "protocol/RegisterFrameParser.h"
#include "protocol/SensorCommands.h"
#include "sensor/SensorSnapshot.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>

namespace corvanta {

class Delay;
template <typename Snapshot> class SnapshotPublisher;

/// The one component that talks to the sensor: it configures every new connection to stream at 50 Hz,
/// polls the battery, measures the frame rate, maps every realtime frame to game input and publishes a
/// SensorSnapshot after every frame, register reply, state change, calibration command and
/// configuration change.
///
/// Single-threaded: transport callbacks, timers and callers all run on the thread of the service.
/// Superseded set-ups are cancelled by generation numbers, never by locks. The service must outlive
/// the operations its callers await; its own background work (time-outs, battery polling) is guarded.
class SensorService : public QObject {
    Q_OBJECT

public:
    using SnapshotCallback = std::function<void(const SensorSnapshot&)>;
    using Unsubscribe = std::function<void()>;

    static constexpr std::chrono::milliseconds kRegisterReadTimeout {1000};
    static constexpr std::chrono::milliseconds kConfigCommandGap {200};
    static constexpr std::chrono::milliseconds kConfigSaveSettle {300};
    static constexpr std::chrono::milliseconds kBatteryPollInterval {30000};
    static constexpr double kRateWindowMs = 1000.0;

    static constexpr const char* kSetupFailedMessage = "设备初始化失败，请重试或重新连接。";
    static constexpr const char* kSetupCancelledMessage = "设备连接初始化已取消。";
    static constexpr const char* kLinkInterruptedMessage = "设备连接已中断。";
    static constexpr const char* kDisconnectCancelledMessage = "设备连接已取消。";
    static constexpr const char* kNewConnectionMessage = "新的设备连接已开始。";
    static constexpr const char* kReadReplacedMessage = "同一寄存器发起了新的读取请求。";
    static constexpr const char* kStaleReplyMessage = "寄存器回包来自已结束的连接。";
    static constexpr const char* kRateNotConfirmedMessage = "设备未确认 50Hz 回传速率。";

    /// "读取寄存器 0x{nn} 超时。" with the register in two lower-case hexadecimal digits.
    static std::string registerTimeoutMessage(std::uint16_t registerAddress);

    /// Takes the transport for the lifetime of the service; `delay` must outlive it.
    SensorService(std::unique_ptr<SensorTransport> transport, Delay& delay, QObject* parent = nullptr);
    ~SensorService() override;

    QCoro::Task<std::vector<DiscoveredDevice>> scan();
    /// Completes once the sensor is connected and streams at 50 Hz. A failure before the link came up
    /// rethrows the transport's own error; after it, the link is dropped and kSetupFailedMessage thrown.
    QCoro::Task<> connect(QString deviceId);
    /// Completes when the transport has disconnected; the transport's "disconnected" state publishes.
    QCoro::Task<> disconnect();
    /// Asks for the battery register while connected; the answer arrives later as a register reply.
    QCoro::Task<> readBattery();

    void startCalibration();
    void resetCalibration();
    void updateMotionConfig(const MotionConfig& config);

    /// Calls `callback` at once with the current snapshot, then with every published one.
    Unsubscribe onSnapshot(SnapshotCallback callback);
    [[nodiscard]] SensorSnapshot getSnapshot() const;

    /// Pages read the calibration snapshot and relative motion directly; changing the mapper through
    /// this reference bypasses publishing, so use the commands above for that.
    [[nodiscard]] MotionMapper& motion() { return m_motion; }
    [[nodiscard]] const MotionMapper& motion() const { return m_motion; }
    [[nodiscard]] const QString& state() const { return m_state; }

signals:
    /// The same snapshot the subscribers receive, for QML view-models.
    void snapshotPublished(const corvanta::SensorSnapshot& snapshot);

private:
    struct PendingRegisterRead;
    class ReadCompletion;

    void handleData(std::span<const std::uint8_t> bytes, double timestamp);
    void handleRealtimeFrame(std::span<const std::uint8_t> bytes, double timestamp);
    void handleRegisterFrame(std::span<const std::uint8_t> bytes, double timestamp);
    void handleBatteryRegister(const RegisterReply& reply, std::span<const std::uint8_t> bytes);
    void handleTransportState(const QString& state);

    std::uint64_t beginConnectionSetup();
    void ensureSetupActive(std::uint64_t generation) const;
    QCoro::Task<> ensureOutputRate50Hz(std::uint64_t generation);
    void finishConnectionSetup(std::uint64_t generation);
    void failConnectionSetup(const std::exception_ptr& error);

    QCoro::Task<RegisterReply> readRegister(std::uint16_t registerAddress, std::uint64_t generation);
    QCoro::Task<> expireRegisterRead(
        QPointer<SensorService> self, std::uint16_t registerAddress, std::uint64_t readId);
    void resolvePendingRegisterRead(const RegisterReply& reply);
    void rejectPendingRegisterReads(const std::exception_ptr& error);
    QCoro::Task<> writeCommand(SensorCommand command);

    void startBatteryPolling();
    void stopBatteryPolling();
    QCoro::Task<> pollBattery(QPointer<SensorService> self, std::uint64_t pollGeneration);

    void disconnectGameInput();
    void recomputeGameInput();
    void publish();

    std::unique_ptr<SensorTransport> m_transport;
    Delay& m_delay;
    FrameAssembler m_assembler;
    MotionMapper m_motion;
    std::unique_ptr<SnapshotPublisher<SensorSnapshot>> m_subscribers;
    std::deque<double> m_frameTimes;
    QString m_state;
    std::optional<ImuFrame> m_frame;
    GameInput m_gameInput;
    std::string m_rawHex;
    BatteryReading m_battery;
    std::map<std::uint16_t, PendingRegisterRead> m_pendingRegisterReads;
    std::uint64_t m_nextReadId = 0;
    std::uint64_t m_connectionGeneration = 0;
    std::optional<std::uint64_t> m_setupGeneration;
    /// The generation whose set-up saw the transport report "connected": the link came up once.
    std::optional<std::uint64_t> m_linkUpGeneration;
    bool m_transportReady = false;
    std::uint64_t m_batteryPollGeneration = 0;
    std::vector<SensorTransport::Unsubscribe> m_transportSubscriptions;
};

} // namespace corvanta
