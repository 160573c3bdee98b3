/*
 * Implements the shared-state wait. The timer, succeed() and fail() all reach finish(). Its first
 * call records the outcome and schedules the suspended coroutine to resume on the event loop.
 */
#include "ble/PlatformWait.h"

#include "BleError.h"

#include <QCoreApplication>
#include <QTimer>

namespace corvanta {

PlatformWait::PlatformWait()
    : m_state(std::make_shared<State>())
{
}

QCoro::Task<> PlatformWait::wait(std::chrono::milliseconds timeout, QString timeoutText) const
{
    const auto state = m_state;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [state, timeoutText] { finish(state, timeoutText); });
    timer.start(timeout);
    // A named awaiter: GCC 12 mishandles aggregate temporaries inside co_await.
    Awaiter finished {state};
    co_await finished;
    // A time-out stores timeoutText as the error, so it throws just like a reported failure.
    if (state->error)
        throw BleError(*state->error);
}

void PlatformWait::finish(const std::shared_ptr<State>& state, std::optional<QString> error)
{
    // Only the first call counts; a late time-out or a repeated signal is ignored.
    if (state->done)
        return;
    state->done = true;
    state->error = std::move(error);
    // The handle is cleared before it is scheduled, so it is resumed once. If nothing is suspended
    // yet, await_ready later sees done and the coroutine never suspends.
    const auto waiter = std::exchange(state->waiter, {});
    if (!waiter)
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}

} // namespace corvanta
