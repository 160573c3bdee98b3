/*
 * Runs a view-model's attach exactly once, after QML has completed the component and a hub is set,
 * whichever of the two comes last.
 */
#include "SettingsHubModel.h"

namespace corvanta {

SettingsHubModel::SettingsHubModel(QObject* parent)
    : QObject(parent)
{
}

void SettingsHubModel::setHub(SettingsHub* hub)
{
    // Once attached, a new hub is ignored.
    if (m_hub == hub || m_attached)
        return;
    m_hub = hub;
    emit hubChanged();
    tryAttach();
}

void SettingsHubModel::componentComplete()
{
    m_complete = true;
    tryAttach();
}

void SettingsHubModel::tryAttach()
{
    if (m_attached || !m_complete || !m_hub)
        return;
    m_attached = true;
    attach();
}

} // namespace corvanta
