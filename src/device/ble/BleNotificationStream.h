#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace corvanta {

/// The notifications of one link, as the central delivers them. It ends exactly once, when the link is
/// gone; a stream obtained for a link that is already down starts ended. Implementations feed it with
/// deliver() and finish(); consumers listen to the signals and check isEnded() first.
class BleNotificationStream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] bool isEnded() const noexcept { return m_ended; }

    void deliver(const QString& characteristicUuid, const QByteArray& value)
    {
        if (!m_ended)
            emit notification(characteristicUuid, value);
    }

    void finish()
    {
        if (m_ended)
            return;
        m_ended = true;
        emit ended();
    }

signals:
    void notification(const QString& characteristicUuid, const QByteArray& value);
    void ended();

private:
    bool m_ended = false;
};

} // namespace corvanta
