#pragma once

#include "SnapshotPublisher.h"
#include "host/AppActivityMonitor.h"
#include "host/WindowActivitySource.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <map>

namespace corvanta {

class Delay;

/// Desktop activity: window events flip the state at once, and a poll catches what the window system
/// does not report (some window managers minimise without a focus change). The window is asked
/// asynchronously, so every answer is checked against a generation (a stop or restart discards
/// everything older) and a revision (an event that arrived while asking discards the answer).
class DesktopAppActivityMonitor final : public QObject, public AppActivityMonitor {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kDefaultPollInterval {1000};

    DesktopAppActivityMonitor(WindowActivitySource& window, Delay& delay,
        std::chrono::milliseconds pollInterval = kDefaultPollInterval, QObject* parent = nullptr);
    ~DesktopAppActivityMonitor() override;

    [[nodiscard]] std::function<void()> onActiveChanged(std::function<void(bool)> callback) override;
    void dispose() override;

    [[nodiscard]] bool isActive() const { return m_active; }

private:
    void startMonitoring();
    void stopMonitoring();
    void handleEvent(WindowActivitySource::Event event, QSize size);
    void refresh();
    QCoro::Task<> runRefresh(std::uint64_t generation);
    QCoro::Task<> poll(std::uint64_t generation);
    void setActive(bool active);

    WindowActivitySource& m_window;
    Delay& m_delay;
    std::chrono::milliseconds m_pollInterval;
    SnapshotPublisher<bool> m_callbacks;
    std::function<void()> m_unlisten;
    bool m_active = false;
    bool m_monitoring = false;
    bool m_disposed = false;
    bool m_refreshing = false;
    bool m_refreshRequested = false;
    std::uint64_t m_generation = 0;
    std::uint64_t m_revision = 0;
};

} // namespace corvanta
