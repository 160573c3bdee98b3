#pragma once

#include "DiscoveredDevice.h"
#include "connection/ConnectionSnapshot.h"
#include "connection/DeviceBindingRepository.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace corvanta {

class Clock;
class Delay;
class SensorService;
struct SensorSnapshot;
template <typename Snapshot> class SnapshotPublisher;

/// Keeps the bound sensor connected: connects it at start-up and after unexpected drops on a fixed
/// retry schedule, and carries out the user's connect, switch, reconnect, disconnect, forget and
/// discovery requests.
///
/// At most one workflow is current; starting any workflow, a discovery, a cancel, a manual
/// disconnect or a forget makes earlier ones stop at their next step without touching the snapshot.
/// The workflow must outlive the operations its callers await; drop recovery runs guarded.
class ConnectionWorkflow : public QObject {
    Q_OBJECT

public:
    using ChangedCallback = std::function<void(const ConnectionSnapshot&)>;
    using Unsubscribe = std::function<void()>;

    static constexpr std::array<std::chrono::milliseconds, 4> kRetryDelays {std::chrono::milliseconds {0},
        std::chrono::milliseconds {1000}, std::chrono::milliseconds {2000}, std::chrono::milliseconds {5000}};
    static constexpr int kMaxAttempts = static_cast<int>(kRetryDelays.size());

    static constexpr const char* kSearchingMessage = "正在搜索并连接训练设备…";
    static constexpr const char* kConnectingNewMessage = "正在连接新训练设备…";
    static constexpr const char* kGaveUpMessage
        = "未能连接训练设备，请点击右上角设备状态重新连接或更换设备。";
    static constexpr const char* kNoBindingMessage = "尚未选择训练设备，请点击“更换设备”进行选择。";
    static constexpr const char* kSwitchFailedMessage = "新设备连接失败，请重新选择训练设备。";

    /// Progress text of attempt index `index` (0 = first attempt).
    static QString attemptMessage(int index);
    /// By identifier, then by a non-empty address, then by a name that exactly one device carries.
    static std::optional<DiscoveredDevice> matchBoundDevice(
        const DeviceBinding& binding, std::span<const DiscoveredDevice> devices);

    /// `sensor`, `wait` and `clock` must outlive the workflow; `clock` stamps updatedAt of bindings.
    ConnectionWorkflow(SensorService& sensor, DeviceBindingRepository repository, Delay& wait, Clock& clock,
        QObject* parent = nullptr);
    ~ConnectionWorkflow() override;

    /// Loads the binding, starts watching the sensor's state and publishes.
    void initialize();
    /// Cancels the running workflow and stops watching the sensor.
    void dispose();

    /// Calls `callback` at once with the current snapshot, then with every published one.
    Unsubscribe onChanged(ChangedCallback callback);
    [[nodiscard]] ConnectionSnapshot getSnapshot() const;

    /// Connects the bound sensor unless there is none or it is connected already. Never fails.
    QCoro::Task<> startupConnect();
    /// Connects a chosen sensor and binds it; failures propagate.
    QCoro::Task<> connect(DiscoveredDevice device);
    /// Binds and connects another sensor; on failure reconnects the previous one, then fails.
    QCoro::Task<> switchDevice(DiscoveredDevice device);
    QCoro::Task<> reconnectNow();
    /// Disconnects without reconnecting; the binding stays.
    QCoro::Task<> disconnectManually();
    /// Disconnects and removes the binding.
    QCoro::Task<> forgetCurrentDevice();
    /// Scans on the retry schedule until something is found; empty after four empty scans. A reconnect
    /// of the bound sensor that the search stopped starts again once the search ends, unless something
    /// newer (a switch, a forget, another workflow) took over meanwhile.
    QCoro::Task<std::vector<DiscoveredDevice>> discoverDevicesForSelection();

signals:
    /// The same snapshot the listeners receive, for QML view-models.
    void changed(const corvanta::ConnectionSnapshot& snapshot);

private:
    static bool isCurrent(const QPointer<ConnectionWorkflow>& self, std::uint64_t version);
    static bool isBoundDeviceOperation(const QString& operation);

    std::uint64_t beginWorkflow(const QString& operation);
    void finishIdle();
    void finishWaitingUser(const QString& message);
    void cancelCurrentWorkflow();
    void publish();
    void resumeSuspendedReconnect();

    QCoro::Task<> connectAndSave(
        QPointer<ConnectionWorkflow> self, DiscoveredDevice device, std::uint64_t version);
    QCoro::Task<> runBoundDeviceWorkflow(QPointer<ConnectionWorkflow> self, QString operation);
    QCoro::Task<> reconnectAfterDrop(QPointer<ConnectionWorkflow> self);
    /// Disconnects the sensor so that the resulting "disconnected" state is not taken for a drop.
    QCoro::Task<> disconnectSensorOnPurpose();
    void handleSensorState(const QString& state);

    SensorService& m_sensor;
    DeviceBindingRepository m_repository;
    Delay& m_wait;
    Clock& m_clock;
    std::optional<DeviceBinding> m_binding;
    QString m_reconnectState {reconnect_state::kIdle};
    QString m_operation {connection_operation::kIdle};
    int m_attemptNumber = 0;
    int m_retryIndex = 0;
    std::optional<QString> m_message;
    bool m_manualDisconnect = false;
    QString m_previousState {QStringLiteral("idle")};
    std::unique_ptr<SnapshotPublisher<ConnectionSnapshot>> m_listeners;
    std::function<void()> m_sensorSubscription;
    std::uint64_t m_workflowVersion = 0;
    /// The reconnect a device search stopped, to resume when the search ends without a newer workflow.
    std::optional<QString> m_suspendedReconnect;
};

} // namespace corvanta
