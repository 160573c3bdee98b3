#pragma once

#include "ble/BleCentral.h"
#include "ble/BlePayloads.h"
#include "ble/NotificationPump.h"
#include "time/Clock.h"
#include "time/Delay.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace corvanta {

/// The desktop's BLE commands and events: ble_scan, ble_connect, ble_disconnect and ble_write as
/// coroutines, "qmrt57-state" and "qmrt57-data" as signals. It moves opaque bytes and knows nothing of
/// frames. Every command failure is a BleError carrying the text the interface shows.
///
/// Commands may overlap. The shared BleState is only read or replaced in short steps with no wait in
/// between (so no lock is needed on the one thread): a write during a connect uses the peripheral
/// stored before, and of two overlapping connects the later one to finish replaces the earlier one's
/// pump. State events are emitted synchronously, so "connected" reaches listeners before the connect
/// command completes. The bridge never emits "error" and never stops a scan it started.
class BleBridge : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kScanDuration {3000};
    static constexpr std::chrono::milliseconds kRescanDuration {2000};

    BleBridge(BleCentral& central, Delay& delay, Clock& clock, QObject* parent = nullptr);
    ~BleBridge() override;

    QCoro::Task<std::vector<BleDeviceInfo>> bleScan();
    QCoro::Task<> bleConnect(QString deviceId);
    /// Never fails; emits "disconnected" also when nothing was connected.
    QCoro::Task<> bleDisconnect();
    QCoro::Task<> bleWrite(std::vector<std::uint8_t> data);

signals:
    void stateEvent(const corvanta::BleStatePayload& payload);
    void dataEvent(const corvanta::BleDataPayload& payload);

private:
    struct State {
        std::shared_ptr<BleAdapter> adapter;
        std::shared_ptr<BlePeripheral> peripheral;
        std::unique_ptr<NotificationPump> pump;
    };

    QCoro::Task<std::shared_ptr<BleAdapter>> firstAdapter();
    QCoro::Task<std::shared_ptr<BlePeripheral>> findPeripheral(
        std::shared_ptr<BleAdapter> adapter, QString deviceId);
    void emitState(const QString& state, std::optional<QString> message = std::nullopt);
    void emitData(const QByteArray& value);

    BleCentral& m_central;
    Delay& m_delay;
    Clock& m_clock;
    State m_state;
};

} // namespace corvanta
