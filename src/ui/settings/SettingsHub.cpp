/*
 * Builds the hub over its injected parts; the footnote is formatted from the version label and
 * staging flag, and navigation goes straight to the router.
 */
#include "SettingsHub.h"

#include "app/Router.h"
#include "settings/SettingsFormat.h"

namespace corvanta {

SettingsHub::SettingsHub(Parts parts, QObject* parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{
}

QString SettingsHub::disclaimerFootnote() const
{
    return QString::fromStdString(
        corvanta::disclaimerFootnote(m_parts.versionLabel.toStdString(), m_parts.stagingChannel));
}

void SettingsHub::navigate(const QString& address) const
{
    m_parts.router->push(address);
}

} // namespace corvanta
