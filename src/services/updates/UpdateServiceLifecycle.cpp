#include "updates/UpdateServiceLifecycle.h"

#include "host/AppActivityMonitor.h"
#include "sensor/DetachedTask.h"
#include "time/Delay.h"
#include "updates/UpdateService.h"

#include <utility>

namespace corvanta {

UpdateServiceLifecycle::UpdateServiceLifecycle(
    UpdateService& service, AppActivityMonitor& activity, Delay& delay, QObject* parent)
    : QObject(parent)
    , m_service(service)
    , m_activity(activity)
    , m_delay(delay)
{
}

UpdateServiceLifecycle::~UpdateServiceLifecycle()
{
    if (m_unsubscribeActivity)
        std::exchange(m_unsubscribeActivity, nullptr)();
    // The service stops every effect at once; the rest (waiting for a running task, closing the
    // provider) finishes by itself.
    QCoro::connect(m_service.dispose(), &m_service, [] {});
}

void UpdateServiceLifecycle::start()
{
    if (m_started)
        return;
    m_started = true;
    startDetached(this, &UpdateServiceLifecycle::runStartupCheck);
    m_unsubscribeActivity
        = m_activity.onActiveChanged([this](bool active) { m_service.setAppActive(active); });
}

QCoro::Task<> UpdateServiceLifecycle::runStartupCheck(QPointer<UpdateServiceLifecycle> self)
{
    Delay& delay = m_delay;
    co_await delay.wait(kStartupCheckDelay);
    // Gone with the interface: the check is cancelled.
    if (!self)
        co_return;
    co_await self->m_service.handleStartup();
}

} // namespace corvanta
