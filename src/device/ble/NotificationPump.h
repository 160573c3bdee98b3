#pragma once

#include "ble/BleNotificationStream.h"
#include "ble/BlePeripheral.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

namespace corvanta {

/// Forwards the notify characteristic's values of one connection and reports a lost link once its
/// notification stream ends. Destroying the pump aborts it: no callback runs afterwards, also not
/// from a link check still in flight.
class NotificationPump : public QObject {
    Q_OBJECT
public:
    using DataCallback = std::function<void(const QByteArray&)>;
    using LinkLostCallback = std::function<void()>;

    NotificationPump(std::shared_ptr<BlePeripheral> peripheral, std::shared_ptr<BleNotificationStream> stream,
        DataCallback onData, LinkLostCallback onLinkLost);

    /// Begins forwarding; a stream that has already ended is checked at once.
    void start();
    [[nodiscard]] bool isFinished() const noexcept { return m_finished; }

private:
    void handleNotification(const QString& characteristicUuid, const QByteArray& value);
    QCoro::Task<> checkLink();

    std::shared_ptr<BlePeripheral> m_peripheral;
    std::shared_ptr<BleNotificationStream> m_stream;
    DataCallback m_onData;
    LinkLostCallback m_onLinkLost;
    bool m_finished = false;
};

} // namespace corvanta
