/*
 * Turns a QWindow's Qt signals into Event notifications for any number of registered handlers, and
 * answers on-demand state queries. setWindow drops the old window's connections, wires the new one
 * through connectWindow and at once reports its current focus. listen stores a handler under a
 * fresh id and returns a function that removes it. emitEvent fans each event out to a snapshot of
 * the handlers, and query throws while no window is attached.
 */
#include "QWindowActivitySource.h"

#include <stdexcept>
#include <vector>

namespace corvanta {

QWindowActivitySource::QWindowActivitySource(QObject* parent)
    : QObject(parent)
{
}

void QWindowActivitySource::setWindow(QWindow* window)
{
    // Disconnecting first stops a previously attached window from still emitting into this object;
    // passing null detaches completely.
    for (const auto& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_window = window;
    if (m_window) {
        connectWindow();
        // Handlers registered before the window arrives learn its current focus without waiting
        // for a change.
        emitEvent(m_window->isActive() ? Event::Focus : Event::Blur);
    }
}

void QWindowActivitySource::connectWindow()
{
    // The raw pointer is captured because these lambdas run only when this window itself emits.
    auto* window = m_window.data();
    m_connections << connect(window, &QWindow::activeChanged, this,
        [this, window] { emitEvent(window->isActive() ? Event::Focus : Event::Blur); });
    m_connections << connect(
        window, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
            // Hidden and Minimized both count as hidden; any other visibility reports Shown.
            const bool hidden = visibility == QWindow::Hidden || visibility == QWindow::Minimized;
            emitEvent(hidden ? Event::Hidden : Event::Shown);
        });
    // One lambda serves both width and height, so a resize that changes both dimensions emits two
    // Resized events, each carrying the full current size.
    const auto resized = [this, window] { emitEvent(Event::Resized, window->size()); };
    m_connections << connect(window, &QWindow::widthChanged, this, resized);
    m_connections << connect(window, &QWindow::heightChanged, this, resized);
    // After destruction the QPointer in m_window reads null, so later queries throw.
    m_connections << connect(window, &QObject::destroyed, this, [this] { emitEvent(Event::Destroyed); });
}

std::function<void()> QWindowActivitySource::listen(std::function<void(Event event, QSize size)> handler)
{
    // Ids start at 1 and only increase, so a stale remover never erases a newer handler.
    const auto id = m_nextId++;
    m_handlers.emplace(id, std::move(handler));
    // The remover holds a QPointer, so calling it after this source is gone does nothing; calling
    // it twice is harmless because erasing a missing id is a no-op.
    return [self = QPointer<QWindowActivitySource>(this), id] {
        if (self)
            self->m_handlers.erase(id);
    };
}

QCoro::Task<WindowActivityState> QWindowActivitySource::query()
{
    // The failure reaches the caller as an exception from the awaited task rather than as a state.
    if (!m_window)
        throw std::runtime_error("no application window");
    const auto visibility = m_window->visibility();
    // Visible needs both isVisible and a non-Hidden visibility; minimized is true if either the
    // visibility or the window states say so.
    co_return WindowActivityState {m_window->isVisible() && visibility != QWindow::Hidden,
        visibility == QWindow::Minimized || (m_window->windowStates() & Qt::WindowMinimized) != 0,
        m_window->isActive()};
}

void QWindowActivitySource::emitEvent(Event event, QSize size)
{
    // Handlers are copied first so one that unsubscribes or subscribes during its callback cannot
    // invalidate the walk over m_handlers; they run in id order, which is registration order.
    std::vector<std::function<void(Event, QSize)>> handlers;
    for (const auto& entry : m_handlers)
        handlers.push_back(entry.second);
    for (const auto& handler : handlers)
        handler(event, size);
}

} // namespace corvanta
