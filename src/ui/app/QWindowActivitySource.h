#pragma once

#include "host/WindowActivitySource.h"

#include <QObject>
#include <QPointer>
#include <QWindow>

#include <map>

namespace corvanta {

/// The application window as the desktop activity monitor's event source. The window can be attached
/// after the services are built (QML creates it later); until then every query fails, which the monitor
/// reads as inactive.
class QWindowActivitySource final : public QObject, public WindowActivitySource {
    Q_OBJECT

public:
    explicit QWindowActivitySource(QObject* parent = nullptr);

    void setWindow(QWindow* window);

    [[nodiscard]] std::function<void()> listen(std::function<void(Event event, QSize size)> handler) override;
    QCoro::Task<WindowActivityState> query() override;

private:
    void emitEvent(Event event, QSize size = {});
    void connectWindow();

    QPointer<QWindow> m_window;
    std::map<quint64, std::function<void(Event, QSize)>> m_handlers;
    quint64 m_nextId = 1;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace corvanta
