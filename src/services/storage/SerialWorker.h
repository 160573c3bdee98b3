#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace corvanta {

/// One background thread that runs submitted jobs one after another, in submission order.
///
/// Thread-bound resources (a Qt SQL connection) are created by the first job that needs them and stay
/// on this one thread: the pool never retires its thread. Jobs report failures in their result value;
/// the QFuture is awaitable with QCoro from the thread that submitted the job.
class SerialWorker {
public:
    SerialWorker()
    {
        m_pool.setMaxThreadCount(1);
        m_pool.setExpiryTimeout(-1);
    }
    /// Waits for every submitted job; a job already queued still runs.
    ~SerialWorker() { m_pool.waitForDone(); }

    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    template <typename Job> auto run(Job job) -> QFuture<std::invoke_result_t<Job&>>
    {
        using Result = std::invoke_result_t<Job&>;
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        m_pool.start([promise, job = std::move(job)]() mutable {
            // A job that throws (out of memory) still finishes its future, so no awaiting caller hangs;
            // the awaiting side gets the exception back.
            try {
                if constexpr (std::is_void_v<Result>) {
                    job();
                } else {
                    promise->addResult(job());
                }
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

    /// Blocks until the jobs submitted so far have run (owners use it to release thread-bound resources
    /// before they go).
    void waitForDone() { m_pool.waitForDone(); }

private:
    QThreadPool m_pool;
};

} // namespace corvanta
