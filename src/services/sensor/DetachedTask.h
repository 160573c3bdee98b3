#pragma once

#include <QCoroTask>
#include <QLoggingCategory>
#include <QPointer>

#include <exception>
#include <utility>

namespace corvanta {

Q_DECLARE_LOGGING_CATEGORY(lcDetachedTask)

/// Starts a member coroutine that nobody awaits (battery polling, reconnecting after a drop, time-outs).
///
/// The coroutine receives a QPointer to its owner as first argument and must test it after every
/// co_await before touching members: a pending wait can outlive the owner. A failure escaping the
/// coroutine is logged, never lost silently and never thrown into the event loop.
template <typename Owner, typename... Params, typename... Args>
void startDetached(Owner* owner, QCoro::Task<> (Owner::*body)(QPointer<Owner>, Params...), Args&&... args)
{
    QCoro::Task<> inner = (owner->*body)(QPointer<Owner>(owner), std::forward<Args>(args)...);
    [[maybe_unused]] QCoro::Task<> outer = [](QCoro::Task<> task) -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (const std::exception& error) {
            qCWarning(lcDetachedTask) << "[task] detached operation failed:" << error.what();
        } catch (...) {
            qCWarning(lcDetachedTask) << "[task] detached operation failed";
        }
    }(std::move(inner));
}

} // namespace corvanta
