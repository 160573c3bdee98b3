/*
 * Attaches a calibration view-model to its hub once the hub is set and the QML component is
 * complete, in whichever order these happen. After that, it keeps the model's wrist guidance
 * published while the model is active.
 */
#include "CalibrationHubModel.h"

namespace corvanta {

CalibrationHubModel::CalibrationHubModel(QObject* parent)
    : QObject(parent)
{
}

CalibrationHubModel::~CalibrationHubModel() = default;

void CalibrationHubModel::setHub(CalibrationHub* hub)
{
    // Once attached, later hub assignments are ignored.
    if (m_hub == hub || m_attached)
        return;
    m_hub = hub;
    emit hubChanged();
    // Before componentComplete, the hub is only stored; componentComplete does the attach.
    if (m_complete)
        tryAttach();
}

void CalibrationHubModel::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit activeChanged();
    updateGuidance();
}

void CalibrationHubModel::componentComplete()
{
    m_complete = true;
    tryAttach();
}

void CalibrationHubModel::tryAttach()
{
    if (m_attached || !m_hub)
        return;
    m_attached = true;
    // The publisher is taken before attach() and the first updateGuidance(), which both depend on
    // it.
    m_publisher = m_hub->guidance().publisher();
    attach();
    updateGuidance();
}

void CalibrationHubModel::updateGuidance()
{
    if (!m_attached)
        return;
    // "No wish" withdraws only this component's own guidance, never another's.
    const auto wish = m_active ? guidance() : std::nullopt;
    if (wish)
        m_publisher.publish(wish);
    else
        m_publisher.clear();
}

} // namespace corvanta
