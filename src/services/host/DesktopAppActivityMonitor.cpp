/*
 * Tracks whether the desktop window is in use, and monitors only while someone is subscribed.
 * Starting registers for window events, queries the window and begins a poll loop. Events either
 * set inactive at once or trigger a query. Each query answer is applied only if no stop, restart
 * or event came in between. Queries never overlap: requests made during one are merged into a
 * single follow-up.
 */
#include "host/DesktopAppActivityMonitor.h"

#include "time/Delay.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <utility>

namespace corvanta {

DesktopAppActivityMonitor::DesktopAppActivityMonitor(
    WindowActivitySource& window, Delay& delay, std::chrono::milliseconds pollInterval, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_delay(delay)
    , m_pollInterval(pollInterval)
{
}

DesktopAppActivityMonitor::~DesktopAppActivityMonitor()
{
    dispose();
}

std::function<void()> DesktopAppActivityMonitor::onActiveChanged(std::function<void(bool)> callback)
{
    // After dispose, a subscriber hears false once and gets an unsubscribe that does nothing.
    if (m_disposed) {
        callback(false);
        return [] {};
    }
    auto unsubscribe
        = std::make_shared<std::function<void()>>(m_callbacks.subscribe(std::move(callback), m_active));
    if (!m_monitoring)
        startMonitoring();
    // The shared holder lets every copy of the returned function see the first call; later calls,
    // and calls after the monitor is destroyed, do nothing.
    return [self = QPointer<DesktopAppActivityMonitor>(this), unsubscribe] {
        if (!self || !*unsubscribe)
            return;
        std::exchange(*unsubscribe, {})();
        // When the last subscriber leaves, the window listener and the poll stop.
        if (self->m_callbacks.size() == 0)
            self->stopMonitoring();
    };
}

void DesktopAppActivityMonitor::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_callbacks.clear();
    stopMonitoring();
}

void DesktopAppActivityMonitor::startMonitoring()
{
    m_monitoring = true;
    // A poll started for an older generation ends at its next wake-up.
    const auto generation = ++m_generation;
    m_unlisten = m_window.listen(
        [this](WindowActivitySource::Event event, QSize size) { handleEvent(event, size); });
    refresh();
    QCoro::connect(poll(generation), this, [] {});
}

void DesktopAppActivityMonitor::stopMonitoring()
{
    m_monitoring = false;
    // Silently: the last subscriber is gone (or the monitor is disposed), nobody is left to tell.
    m_active = false;
    ++m_generation;
    ++m_revision;
    m_refreshRequested = false;
    if (m_unlisten) {
        m_unlisten();
        m_unlisten = nullptr;
    }
}

void DesktopAppActivityMonitor::handleEvent(WindowActivitySource::Event event, QSize size)
{
    if (!m_monitoring)
        return;
    ++m_revision;
    switch (event) {
    case WindowActivitySource::Event::Blur:
    case WindowActivitySource::Event::Hidden:
    case WindowActivitySource::Event::Destroyed:
        setActive(false);
        break;
    case WindowActivitySource::Event::Focus:
    case WindowActivitySource::Event::Shown:
        refresh();
        break;
    // A zero size turns the state inactive at once; the query that follows can turn it back.
    case WindowActivitySource::Event::Resized:
        // A window shrunk to nothing is how some hosts report minimising.
        if (size.width() <= 0 || size.height() <= 0)
            setActive(false);
        refresh();
        break;
    }
}

void DesktopAppActivityMonitor::refresh()
{
    if (!m_monitoring)
        return;
    // Many requests during one query collapse into a single follow-up query.
    if (m_refreshing) {
        m_refreshRequested = true;
        return;
    }
    m_refreshing = true;
    QCoro::connect(runRefresh(m_generation), this, [] {});
}

QCoro::Task<> DesktopAppActivityMonitor::runRefresh(std::uint64_t generation)
{
    QPointer<DesktopAppActivityMonitor> self(this);
    const auto revision = m_revision;
    std::optional<WindowActivityState> answer;
    try {
        answer = co_await m_window.query();
    } catch (...) {
        // A window that cannot be asked is treated as not in use.
    }
    if (!self)
        co_return;
    // Example: a query starts at revision 5 and a Blur arrives, making it 6; the answer is
    // dropped, so a late focused reply cannot undo the blur. A failed query counts as inactive.
    if (generation == m_generation && revision == m_revision)
        setActive(answer.has_value() && answer->visible && !answer->minimized && answer->focused);
    // Cleared even when the answer was dropped, so the next refresh can run.
    m_refreshing = false;
    if (m_refreshRequested) {
        m_refreshRequested = false;
        refresh();
    }
}

QCoro::Task<> DesktopAppActivityMonitor::poll(std::uint64_t generation)
{
    QPointer<DesktopAppActivityMonitor> self(this);
    while (true) {
        co_await m_delay.wait(m_pollInterval);
        if (!self || generation != m_generation)
            co_return;
        refresh();
    }
}

void DesktopAppActivityMonitor::setActive(bool active)
{
    // Only real changes reach subscribers.
    if (m_active == active)
        return;
    m_active = active;
    m_callbacks.publish(active);
}

} // namespace corvanta
