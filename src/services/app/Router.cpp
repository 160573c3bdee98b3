/*
 * Turns push, replace and back requests into committed routes over a history list of fullPath
 * strings with a current index. Each navigate resolves the address at once, tags it with a fresh
 * id, starts the bootstrap and defers commit until it settles; only the latest id, after success,
 * reaches commit.
 */
#include "app/Router.h"

#include "app/ApplicationBootstrap.h"

namespace corvanta {

Router::Router(ApplicationBootstrap& bootstrap, QObject* parent)
    : QObject(parent)
    , m_bootstrap(bootstrap)
{
}

void Router::push(const QString& address)
{
    navigate(address, Mode::Push, -1);
}

void Router::replace(const QString& address)
{
    navigate(address, Mode::Replace, -1);
}

void Router::back()
{
    if (m_historyIndex <= 0)
        return;
    navigate(m_history[m_historyIndex - 1], Mode::Traverse, m_historyIndex - 1);
}

void Router::backOr(const QString& fallback)
{
    if (canGoBack())
        back();
    else
        push(fallback);
}

void Router::navigate(const QString& address, Mode mode, int historyTarget)
{
    const auto location = RouteTable::resolve(address);
    const auto id = m_nextId++;
    // navigationPendingChanged fires only on the idle-to-pending edge; id 0 means nothing pending,
    // so ids start at 1.
    const bool wasPending = navigationPending();
    m_pendingId = id;
    if (!wasPending)
        emit navigationPendingChanged();
    m_bootstrap.bootstrapApplication();
    m_bootstrap.whenSettled(this, [this, id, location, mode, historyTarget] {
        // A failed start-up keeps every navigation waiting on that outcome, as the guard awaits it.
        if (m_bootstrap.state() != ApplicationBootstrap::State::Succeeded || id != m_pendingId)
            return;
        m_pendingId = 0;
        commit(location, mode, historyTarget);
        emit navigationPendingChanged();
    });
}

void Router::commit(const RouteLocation& location, Mode mode, int historyTarget)
{
    switch (mode) {
    case Mode::Push:
        // Pushing the current entry again leaves history unchanged but still updates the route and
        // emits both signals.
        if (m_historyIndex >= 0 && m_history[m_historyIndex] == location.fullPath)
            break;
        // Drops forward entries: history [a, b, c] at index 1 pushed with d becomes [a, b, d] at
        // index 2.
        m_history.erase(m_history.begin() + (m_historyIndex + 1), m_history.end());
        m_history.push_back(location.fullPath);
        m_historyIndex = static_cast<int>(m_history.size()) - 1;
        break;
    case Mode::Replace:
        if (m_historyIndex < 0) {
            m_history.push_back(location.fullPath);
            m_historyIndex = 0;
        } else {
            m_history[m_historyIndex] = location.fullPath;
        }
        break;
    case Mode::Traverse:
        // The index moves only when this navigation commits, so a newer one can supersede a back.
        m_historyIndex = historyTarget;
        break;
    }
    m_current = location;
    m_hasRoute = true;
    emit routeChanged();
    emit navigated(location.fullPath);
}

} // namespace corvanta
