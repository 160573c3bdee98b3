#pragma once

#include <QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace corvanta {

/// The one outcome of a running operation that any number of callers await: a second request for an
/// operation already under way gets this instead of starting another. Held by shared pointer so the
/// operation can settle it, and resume its waiters, even when its owner is gone.
template <typename T> class SharedOutcome {
public:
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    struct Awaiter {
        std::shared_ptr<SharedOutcome> outcome;

        [[nodiscard]] bool await_ready() const noexcept { return outcome->settled(); }
        void await_suspend(std::coroutine_handle<> waiter) { outcome->m_waiters.push_back(waiter); }
        Value await_resume() const
        {
            if (outcome->m_error)
                std::rethrow_exception(outcome->m_error);
            return *outcome->m_value;
        }
    };

    [[nodiscard]] bool settled() const { return m_value.has_value() || m_error != nullptr; }

    void succeed(Value value = {})
    {
        if (settled())
            return;
        m_value = std::move(value);
        resumeWaiters();
    }

    void fail(std::exception_ptr error)
    {
        if (settled())
            return;
        m_error = std::move(error);
        resumeWaiters();
    }

    /// Completes with the outcome: the value, or the failure rethrown.
    static QCoro::Task<T> wait(std::shared_ptr<SharedOutcome> outcome)
    {
        // A named awaiter: GCC 12 mishandles a temporary awaiter that is ready at once.
        Awaiter awaiter {std::move(outcome)};
        if constexpr (std::is_void_v<T>) {
            co_await awaiter;
        } else {
            T value = co_await awaiter;
            co_return value;
        }
    }

private:
    void resumeWaiters()
    {
        // A resumed caller may start another wait; resume only those waiting now.
        for (const auto waiter : std::exchange(m_waiters, {}))
            waiter.resume();
    }

    std::optional<Value> m_value;
    std::exception_ptr m_error;
    std::vector<std::coroutine_handle<>> m_waiters;
};

} // namespace corvanta
