/*
 * Runs jobs on a fixed set of threads fed from one mutex-guarded deque. trySubmit appends a job
 * and wakes one worker. Each worker pops jobs and runs them outside the lock. close sets the stop
 * flag, wakes all workers and joins them once the queue has drained.
 */
#include "WorkerPool.h"

#include <algorithm>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace corvanta::account {

namespace {

/// On Linux a nice value belongs to the thread, so this lowers the worker alone.
void lowerThisThreadsPriority()
{
#ifdef __linux__
    // setpriority is given the kernel thread id from SYS_gettid, and the new nice value is the
    // current one plus 10.
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, thread, ::getpriority(PRIO_PROCESS, thread) + 10);
#endif
}

} // namespace

WorkerPool::WorkerPool(std::size_t threads, std::size_t queueCapacity, bool lowerPriority)
    : m_capacity(queueCapacity)
{
    // A request for 0 threads still gets one worker, so queued jobs are always taken.
    const std::size_t count = std::max<std::size_t>(threads, 1);
    m_threads.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        m_threads.emplace_back([this, lowerPriority] { run(lowerPriority); });
}

WorkerPool::~WorkerPool()
{
    close();
}

void WorkerPool::close()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // The flag was set under the lock before this notify, so no worker can miss the stop between
    // checking its predicate and starting to wait.
    m_wake.notify_all();
    for (std::thread& thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
}

bool WorkerPool::trySubmit(std::function<void()> job)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_stopping || m_queue.size() >= m_capacity)
            return false;
        m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
    return true;
}

void WorkerPool::run(bool lowerPriority)
{
    if (lowerPriority)
        lowerThisThreadsPriority();
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // Queued jobs still run on shutdown: each one holds a suspended connection that waits for it.
            if (m_queue.empty())
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // The job runs without the lock, so other workers and trySubmit go on while a long hash is
        // computed.
        job();
    }
}

} // namespace corvanta::account
