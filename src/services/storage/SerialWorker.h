#pragma once

#include <QObject>
#include <QThreadPool>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace corvanta {

/// One background thread that runs submitted jobs one after another, in submission order.
///
/// Thread-bound resources (a Qt SQL connection) are created by the first job that needs them and stay
/// on this one thread: the pool never retires its thread. `co_await worker.run(job)` queues the job and
/// resumes the awaiting coroutine on the thread that created the worker, with the job's value or its
/// exception. The destructor waits for the queued jobs; a coroutine still waiting then is never resumed.
class SerialWorker {
public:
    SerialWorker()
    {
        m_pool.setMaxThreadCount(1);
        m_pool.setExpiryTimeout(-1);
    }
    ~SerialWorker() { m_pool.waitForDone(); }

    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    template <typename Result> class Job {
    public:
        Job(SerialWorker& worker, std::function<Result()> job)
            : m_worker(&worker)
            , m_state(std::make_shared<State>())
        {
            m_state->job = std::move(job);
        }
        [[nodiscard]] bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> awaiting)
        {
            // Only the shared state crosses threads; the awaitable itself stays in the coroutine frame.
            m_worker->post([state = m_state, context = &m_worker->m_context, awaiting] {
                try {
                    state->value.emplace(state->job());
                } catch (...) {
                    state->error = std::current_exception();
                }
                state->job = nullptr;
                // Queued to the context's thread; dropped if the worker (and its context) is gone.
                QMetaObject::invokeMethod(
                    context, [awaiting] { awaiting.resume(); }, Qt::QueuedConnection);
            });
        }
        Result await_resume()
        {
            if (m_state->error)
                std::rethrow_exception(m_state->error);
            return std::move(*m_state->value);
        }

    private:
        struct State {
            std::function<Result()> job;
            std::optional<Result> value;
            std::exception_ptr error;
        };
        SerialWorker* m_worker;
        std::shared_ptr<State> m_state;
    };

    /// An awaitable that queues `job` when awaited.
    template <typename Callable> auto run(Callable job) -> Job<std::invoke_result_t<Callable&>>
    {
        return {*this, std::move(job)};
    }

    /// Queues `job` without anyone waiting for it (releasing thread-bound resources).
    void post(std::function<void()> job) { m_pool.start(std::move(job)); }

    /// Blocks until the jobs queued so far have run.
    void waitForDone() { m_pool.waitForDone(); }

private:
    QThreadPool m_pool;
    /// Lives on the creating thread; awaiting coroutines are resumed through its event queue.
    QObject m_context;
};

} // namespace corvanta
