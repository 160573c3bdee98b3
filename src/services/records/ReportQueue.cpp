#include "records/ReportQueue.h"

#include "records/ReportPayload.h"
#include "records/ReportQueueFormat.h"
#include "storage/KeyValueStore.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace corvanta {

namespace {

/// Room left after a fully written list for the reports that follow: an eighth of the list, at least
/// 16 KiB, so a full rewrite comes once in hundreds of reports at any length.
std::size_t roomAfter(std::size_t textSize)
{
    return std::max<std::size_t>(16 * 1024, textSize / 8);
}

/// The stored form of a list with `room` bytes to spare: the list's text, then spaces.
QString storedForm(const std::string& text, std::size_t room)
{
    std::string stored;
    stored.reserve(text.size() + room);
    stored.append(text).append(room, ' ');
    return QString::fromStdString(stored);
}

} // namespace

struct ReportQueue::Storage {
    QString dataDirectory;
    std::unique_ptr<KeyValueStore> store;
    /// The queue as this worker last read or wrote it, the spaces stored after its closing bracket, and
    /// the store's version at which the file was known to hold exactly that: while the version stays the
    /// same, no other connection has written and nothing needs reading.
    ReportQueueText queue;
    std::size_t room = 0;
    std::optional<qint64> version;

    KeyValueStore& kv()
    {
        if (!store)
            store = std::make_unique<KeyValueStore>(dataDirectory);
        return *store;
    }

    ReportQueueText& current()
    {
        const std::optional<qint64> now = kv().version();
        if (version && now && *version == now)
            return queue;
        // Read after the version, so what is read is at least as new as the version kept.
        const auto stored = kv().get(QString::fromLatin1(kStorageKey));
        const std::string text = stored ? stored->toStdString() : std::string();
        const std::size_t kept = queue.length > 0 && text.starts_with(queue.text) ? queue.text.size() : 0;
        if (kept == 0 || text.find_first_not_of(' ', kept) != std::string::npos) {
            queue = stored ? readReportQueueText(text) : ReportQueueText {};
        }
        // Only spaces after the bracket are room to write into; any other stored form is rewritten whole
        // by the next report.
        const bool spaces = queue.length > 0 && text.starts_with(queue.text)
            && text.find_first_not_of(' ', queue.text.size()) == std::string::npos;
        room = spaces ? text.size() - queue.text.size() : 0;
        version = now;
        return queue;
    }

    void append(const nlohmann::ordered_json& payload)
    {
        current();
        const std::string item = storedJsonText(payload);
        // Written over the closing bracket and the spaces after it: the stored value keeps its length, so
        // SQLite writes only the page or two that change instead of every page of the list.
        if (queue.length > 0 && version && room >= item.size() + 1) {
            std::string tail;
            tail.reserve(item.size() + 2);
            tail.append(1, ',').append(item).append(1, ']');
            const auto offset = static_cast<qint64>(queue.text.size() - 1);
            if (kv().overwrite(QString::fromLatin1(kStorageKey), offset,
                    QByteArray(tail.data(), static_cast<qsizetype>(tail.size())), *version)) {
                appendTextToReportQueue(queue, item);
                room -= item.size() + 1;
                return;
            }
            // Another connection wrote in between, or the file cannot be written now: read it again.
            version.reset();
            current();
        }
        appendTextToReportQueue(queue, item);
        room = roomAfter(queue.text.size());
        kv().set(QString::fromLatin1(kStorageKey), storedForm(queue.text, room));
        // Another connection may write between the two calls: the next report reads the value again.
        version.reset();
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
