/*
 * Starts a QCoro task and records its outcome in a shared State: a detached runner coroutine
 * awaits the task and stores its value, an ApiError, or another exception's text, then sets done.
 * finish pumps the Qt event loop until done is set. The State is held by shared_ptr, so the runner
 * can still write to it after the PendingTask is gone.
 */
#pragma once

#include "account/ApiError.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QTest>

#include <memory>
#include <optional>

namespace corvanta::testing {

/// A client call started now and observed later, so that a test can move virtual time while it runs.
class PendingTask {
public:
    struct State {
        bool done = false;
        std::optional<QJsonValue> value;
        std::optional<ApiError> error;
        // The what() text of a failure that is not an ApiError; empty otherwise.
        QString otherFailure;
    };

    explicit PendingTask(QCoro::Task<QJsonValue> task)
        : m_state(std::make_shared<State>())
    {
        start(std::move(task), m_state);
    }
    // A task without a value is wrapped to yield a null QJsonValue, so both kinds share one
    // runner.
    explicit PendingTask(QCoro::Task<> task)
        : m_state(std::make_shared<State>())
    {
        start(
            [](QCoro::Task<> inner) -> QCoro::Task<QJsonValue> {
                co_await std::move(inner);
                co_return QJsonValue();
            }(std::move(task)),
            m_state);
    }

    /// Lets the event loop run until the call has finished (real milliseconds).
    bool finish(int timeoutMs = 10000) const
    {
        return QTest::qWaitFor([state = m_state] { return state->done; }, timeoutMs);
    }
    [[nodiscard]] bool done() const { return m_state->done; }
    [[nodiscard]] const State& state() const { return *m_state; }

private:
    static void start(QCoro::Task<QJsonValue> task, std::shared_ptr<State> state)
    {
        // The runner's own task is not kept; its results reach the test only through the State it
        // captured.
        [[maybe_unused]] auto runner
            = [](QCoro::Task<QJsonValue> inner, std::shared_ptr<State> s) -> QCoro::Task<> {
            try {
                s->value = co_await std::move(inner);
            } catch (const ApiError& error) {
                s->error = error;
            } catch (const std::exception& error) {
                s->otherFailure = QString::fromUtf8(error.what());
            }
            s->done = true;
        }(std::move(task), std::move(state));
    }

    std::shared_ptr<State> m_state;
};

} // namespace corvanta::testing
