#include "records/ReportQueue.h"

#include "records/ReportQueueFormat.h"
#include "storage/KeyValueStore.h"

#include <memory>
#include <utility>

namespace corvanta {

struct ReportQueue::Storage {
    QString dataDirectory;
    std::unique_ptr<KeyValueStore> store;

    KeyValueStore& kv()
    {
        if (!store)
            store = std::make_unique<KeyValueStore>(dataDirectory);
        return *store;
    }

    nlohmann::ordered_json read()
    {
        const auto text = kv().get(QString::fromLatin1(kStorageKey));
        return text ? readReportQueue(text->toStdString()) : nlohmann::ordered_json::array();
    }
};

ReportQueue::ReportQueue(QString dataDirectory)
    : m_storage(new Storage {std::move(dataDirectory), nullptr})
{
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
        auto queue = storage->read();
        queue.push_back(*shared);
        storage->kv().set(QString::fromLatin1(kStorageKey), QString::fromStdString(writeReportQueue(queue)));
        return ReportSubmission {true, static_cast<int>(queue.size())};
    });
    co_return co_await std::move(job);
}

QCoro::Task<int> ReportQueue::pendingCount()
{
    auto job = m_worker.run([storage = m_storage] { return static_cast<int>(storage->read().size()); });
    co_return co_await std::move(job);
}

QCoro::Task<int> ReportQueue::flush()
{
    co_return 0;
}

} // namespace corvanta
