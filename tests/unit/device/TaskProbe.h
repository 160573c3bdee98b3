/*
 * Runs a QCoro task inside a helper coroutine and stores whether it finished, its value or its
 * exception in shared state. Tests create a probe, advance virtual time, then read done,
 * succeeded, failed, value or error. A void task yields std::monostate, so value() has the same
 * shape for both kinds.
 */
#pragma once

#include "SensorTransportError.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>

namespace corvanta::testing {

/// Starts a task and records its outcome, so a test can advance virtual time and then look at it.
template <typename T> class TaskProbe {
public:
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    // The task is started here, so one that finishes without suspending is already done when the
    // constructor returns.
    explicit TaskProbe(QCoro::Task<T> task)
        : m_state(std::make_shared<State>())
    {
        run(std::move(task), m_state);
    }

    [[nodiscard]] bool done() const { return m_state->done; }
    [[nodiscard]] bool succeeded() const { return m_state->done && !m_state->error; }
    [[nodiscard]] bool failed() const { return m_state->done && m_state->error; }
    // Only valid after succeeded(); otherwise the optional is empty.
    [[nodiscard]] const Value& value() const { return *m_state->value; }
    [[nodiscard]] std::exception_ptr error() const { return m_state->error; }
    // Text from errorMessage for the stored exception, used in assertion messages.
    [[nodiscard]] QString errorText() const { return errorMessage(m_state->error); }

    /// Rethrows the failure so a test can check its exact type.
    void rethrow() const
    {
        if (m_state->error)
            std::rethrow_exception(m_state->error);
    }

private:
    // Shared with run, so a task finishing after the probe is destroyed still writes into live
    // memory.
    struct State {
        bool done = false;
        std::optional<Value> value;
        std::exception_ptr error;
    };

    static QCoro::Task<> run(QCoro::Task<T> task, std::shared_ptr<State> state)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                // Records a value for void tasks too, so value() is usable once they succeed.
                state->value.emplace();
            } else {
                state->value.emplace(co_await task);
            }
        } catch (...) {
            state->error = std::current_exception();
        }
        // Set after both success and failure, so done() alone cannot tell them apart.
        state->done = true;
    }

    std::shared_ptr<State> m_state;
};

} // namespace corvanta::testing
