#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace corvanta::account {

/// A fixed set of threads taking jobs from one bounded queue. Password hashing runs here so that it
/// never holds up the threads that read and answer requests; the bound keeps a flood of logins from
/// queueing without end (the caller answers "try later" instead).
class WorkerPool {
public:
    /// `threads` workers (at least one) and room for `queueCapacity` waiting jobs. With
    /// `lowerPriority` the workers run well below the rest of the process (nice +10) where the system
    /// allows it, so cheap requests are scheduled ahead of hashing when the processor is busy.
    WorkerPool(std::size_t threads, std::size_t queueCapacity, bool lowerPriority = true);
    ~WorkerPool();

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// Queues `job`; false, without queueing it, when the queue is full.
    [[nodiscard]] bool trySubmit(std::function<void()> job);
    /// Refuses new jobs, runs the jobs still queued and joins the workers. Called again, does nothing.
    void close();

    [[nodiscard]] std::size_t threadCount() const { return m_threads.size(); }
    [[nodiscard]] std::size_t queueCapacity() const { return m_capacity; }

private:
    void run(bool lowerPriority);

    std::size_t m_capacity;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace corvanta::account
