/*
 * Holds the page's parts and the layout flag; the flag emits only on a real change, and leaving
 * training mode starts detached so no caller awaits it.
 */
#include "TrainingHub.h"

#include "host/TrainingModeController.h"
#include "sensor/DetachedTask.h"

namespace corvanta {

void TrainingHub::setMobileLayout(bool mobile)
{
    if (m_mobileLayout == mobile)
        return;
    m_mobileLayout = mobile;
    emit mobileLayoutChanged();
}

void TrainingHub::leaveTrainingMode()
{
    startDetached(this, &TrainingHub::runLeaveTrainingMode);
}

QCoro::Task<> TrainingHub::runLeaveTrainingMode(QPointer<TrainingHub> self)
{
    co_await m_parts.trainingMode->leaveTrainingMode();
    Q_UNUSED(self)
}

} // namespace corvanta
