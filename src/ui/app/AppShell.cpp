/*
 * Forwards the router's and the start-up sequence's state to QML. Each getter reads the service on
 * demand. The two constructor connections turn their signals into the shell's change
 * notifications.
 */
#include "AppShell.h"

#include "app/ApplicationBootstrap.h"
#include "app/Router.h"

namespace corvanta {

AppShell::AppShell(Parts parts, QObject* parent)
    : QObject(parent)
    , m_parts(parts)
{
    connect(m_parts.router, &Router::routeChanged, this, &AppShell::routeChanged);
    // bootstrapError is re-read when start-up settles.
    connect(m_parts.bootstrap, &ApplicationBootstrap::settled, this, &AppShell::bootstrapErrorChanged);
}

bool AppShell::hasRoute() const
{
    return m_parts.router->hasRoute();
}

QString AppShell::routePath() const
{
    return m_parts.router->path();
}

QString AppShell::routePage() const
{
    return m_parts.router->page();
}

QString AppShell::routeTitle() const
{
    return m_parts.router->title();
}

bool AppShell::hideChrome() const
{
    return m_parts.router->hideChrome();
}

QString AppShell::bootstrapError() const
{
    return m_parts.bootstrap->errorMessage();
}

void AppShell::navigate(const QString& address)
{
    // Pushes the address onto the router's history.
    m_parts.router->push(address);
}

void AppShell::back()
{
    m_parts.router->back();
}

void AppShell::backOr(const QString& fallback)
{
    m_parts.router->backOr(fallback);
}

} // namespace corvanta
