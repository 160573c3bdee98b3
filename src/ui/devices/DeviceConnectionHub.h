#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace corvanta {

class Delay;
class DeviceConnectionPort;

/// Carries the connection port and the time source into QML, where each connection view builds its own
/// view-model over it. Created once by the composition root.
class DeviceConnectionHub : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")

public:
    DeviceConnectionHub(DeviceConnectionPort& port, Delay& delay, QObject* parent = nullptr)
        : QObject(parent)
        , m_port(port)
        , m_delay(delay)
    {
    }

    [[nodiscard]] DeviceConnectionPort& port() const { return m_port; }
    [[nodiscard]] Delay& delay() const { return m_delay; }

private:
    DeviceConnectionPort& m_port;
    Delay& m_delay;
};

} // namespace corvanta
