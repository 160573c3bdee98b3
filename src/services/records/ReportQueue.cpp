#include "records/ReportQueue.h"

#include "records/ReportQueueFormat.h"
#include "storage/KeyValueStore.h"

#include <memory>
#include <optional>
#include <utility>

namespace corvanta {

struct ReportQueue::Storage {
    QString dataDirectory;
    std::unique_ptr<KeyValueStore> store;
    /// The stored value as this worker last read or wrote it, and the queue it holds. The value is read
    /// again for every operation, so a change made by another instance is noticed; only a value that
    /// differs from the one known here is parsed.
    std::optional<std::optional<QString>> known;
    ReportQueueText queue;

    KeyValueStore& kv()
    {
        if (!store)
            store = std::make_unique<KeyValueStore>(dataDirectory);
        return *store;
    }

    ReportQueueText& current()
    {
        auto stored = kv().get(QString::fromLatin1(kStorageKey));
        if (!known || *known != stored) {
            queue = stored ? readReportQueueText(stored->toStdString()) : ReportQueueText {};
            known = std::move(stored);
        }
        return queue;
    }

    void append(const nlohmann::ordered_json& payload)
    {
        appendToReportQueue(current(), payload);
        QString text = QString::fromStdString(queue.text);
        kv().set(QString::fromLatin1(kStorageKey), text);
        known = std::optional<QString>(std::move(text));
    }
};

ReportQueue::ReportQueue(QString dataDirectory)
    : m_storage(new Storage)
{
    m_storage->dataDirectory = std::move(dataDirectory);
}

ReportQueue::~ReportQueue()
{
    // The key-value store's connection belongs to the worker thread: release it there.
    m_worker.post([storage = m_storage] { delete storage; });
    m_worker.waitForDone();
}

QCoro::Task<ReportSubmission> ReportQueue::submit(nlohmann::ordered_json payload)
{
    auto shared = std::make_shared<const nlohmann::ordered_json>(std::move(payload));
    auto job = m_worker.run([storage = m_storage, shared] {
        storage->append(*shared);
        return ReportSubmission {true, static_cast<int>(storage->queue.length)};
    });
    co_return co_await std::move(job);
}

QCoro::Task<int> ReportQueue::pendingCount()
{
    auto job = m_worker.run([storage = m_storage] { return static_cast<int>(storage->current().length); });
    co_return co_await std::move(job);
}

QCoro::Task<int> ReportQueue::flush()
{
    co_return 0;
}

} // namespace corvanta
