#include "ble/NotificationPump.h"

#include "ble/BleUuids.h"

#include <QPointer>

namespace corvanta {

NotificationPump::NotificationPump(std::shared_ptr<BlePeripheral> peripheral,
    std::shared_ptr<BleNotificationStream> stream, DataCallback onData, LinkLostCallback onLinkLost)
    : m_peripheral(std::move(peripheral))
    , m_stream(std::move(stream))
    , m_onData(std::move(onData))
    , m_onLinkLost(std::move(onLinkLost))
{
}

void NotificationPump::start()
{
    if (m_stream->isEnded()) {
        checkLink();
        return;
    }
    connect(
        m_stream.get(), &BleNotificationStream::notification, this, &NotificationPump::handleNotification);
    connect(m_stream.get(), &BleNotificationStream::ended, this, [this] { checkLink(); });
}

void NotificationPump::handleNotification(const QString& characteristicUuid, const QByteArray& value)
{
    // Other characteristics of the sensor may notify too; only FFE4 carries frames.
    if (sameUuid(characteristicUuid, kNotifyCharacteristicUuid))
        m_onData(value);
}

QCoro::Task<> NotificationPump::checkLink()
{
    QPointer<NotificationPump> self(this);
    const auto peripheral = m_peripheral;
    bool connected = false;
    try {
        connected = co_await peripheral->isConnected();
    } catch (...) {
        connected = false;
    }
    if (!self)
        co_return;
    m_finished = true;
    // A stream that ends while the device still reports a link was closed on purpose elsewhere.
    if (!connected)
        m_onLinkLost();
}

} // namespace corvanta
