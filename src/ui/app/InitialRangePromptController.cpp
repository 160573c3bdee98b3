/*
 * Decides when the first-run range prompt shows by giving InitialRangePromptPolicy a context built
 * from the route, the sensor state, the measured-range callback and the overlay flags. Any change
 * to these re-runs evaluate(). While the prompt shows, an InstallSafetyGuard blocker is held, and
 * the release function that acquire() returns is kept until releaseBlocker() calls it. Either
 * answer marks the policy handled.
 */
#include "InitialRangePromptController.h"

#include "DeviceConnectionPort.h"
#include "app/Router.h"
#include "updates/InstallSafetyGuard.h"

#include <utility>

namespace corvanta {

InitialRangePromptController::InitialRangePromptController(Router& router, InstallSafetyGuard& guard,
    DeviceConnectionPort& connection, std::function<bool()> hasMeasuredRange, QObject* parent)
    : QObject(parent)
    , m_router(router)
    , m_guard(guard)
    , m_hasMeasuredRange(std::move(hasMeasuredRange))
{
    connect(&m_router, &Router::routeChanged, this, [this] {
        // Reaching the measurement page by any way answers the prompt.
        if (m_router.path() == QLatin1String(InitialRangePromptPolicy::kCalibrationPath))
            m_policy.markHandled();
        evaluate();
    });
    // The unsubscribe function is kept so the destructor can stop callbacks into a destroyed
    // controller.
    m_unsubscribeSensor = connection.onSensorStatus([this](const SensorStatus& status) {
        m_connected = status.state == QLatin1String("connected");
        evaluate();
    });
}

InitialRangePromptController::~InitialRangePromptController()
{
    if (m_unsubscribeSensor)
        m_unsubscribeSensor();
    // Drops a blocker still held, so the guard never outlives the controller's hold.
    releaseBlocker();
}

void InitialRangePromptController::setBlockingOverlayVisible(bool visible)
{
    if (m_blockingOverlayVisible == visible)
        return;
    m_blockingOverlayVisible = visible;
    emit blockingOverlayVisibleChanged();
    evaluate();
}

void InitialRangePromptController::setUpdateDialogVisible(bool visible)
{
    if (m_updateDialogVisible == visible)
        return;
    m_updateDialogVisible = visible;
    evaluate();
}

void InitialRangePromptController::evaluate()
{
    // The route the prompt judges is the one on screen; before the first navigation nothing is shown.
    const InitialRangePromptContext context {m_connected, m_hasMeasuredRange ? m_hasMeasuredRange() : false,
        m_router.hasRoute() ? m_router.path() : QString(), m_router.hideChrome() || !m_router.hasRoute(),
        m_blockingOverlayVisible || m_updateDialogVisible};
    // hide() also runs when the prompt is already hidden, because start() can leave a blocker
    // held.
    if (!m_policy.shouldShow(context)) {
        hide();
        return;
    }
    if (m_visible)
        return;
    m_visible = true;
    // Only acquires when none is held, so repeated evaluation never stacks blockers.
    if (!m_releaseBlocker)
        m_releaseBlocker
            = m_guard.acquire(QString::fromLatin1(InstallSafetyGuard::kReasonInitialRangePrompt));
    emit visibleChanged();
}

void InitialRangePromptController::hide()
{
    // Released before the visibility check, since start() clears m_visible while keeping the
    // blocker.
    releaseBlocker();
    if (!m_visible)
        return;
    m_visible = false;
    emit visibleChanged();
}

void InitialRangePromptController::releaseBlocker()
{
    if (m_releaseBlocker)
        std::exchange(m_releaseBlocker, nullptr)();
}

void InitialRangePromptController::later()
{
    m_policy.markHandled();
    hide();
}

void InitialRangePromptController::start()
{
    m_policy.markHandled();
    // Hidden without releasing the blocker; the push below may already release it through
    // routeChanged and evaluate().
    if (m_visible) {
        m_visible = false;
        emit visibleChanged();
    }
    // Released only after the navigation, so no update can slip in between the answer and the page.
    m_router.push(QString::fromLatin1(kStartAddress));
    releaseBlocker();
}

} // namespace corvanta
