#pragma once

#include "storage/SerialWorker.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace corvanta {

class KeyValueStore;

/// A transport's answer to one submitted report.
struct ReportSubmission {
    bool accepted = false;
    std::optional<int> queueLength;
};

/// Where the report service hands reports to. Operations may throw; the service turns every failure
/// into a logged warning.
class ReportTransport {
public:
    virtual ~ReportTransport() = default;
    [[nodiscard]] virtual QString kind() const = 0;
    virtual QCoro::Task<ReportSubmission> submit(nlohmann::ordered_json payload) = 0;
    virtual QCoro::Task<int> pendingCount() = 0;
    /// The number of reports delivered.
    virtual QCoro::Task<int> flush() = 0;
};

/// The local queue of reports (kind "local"): the JSON list of payloads, oldest first, under
/// kStorageKey in the key-value store of the data directory. It keeps every report; nothing uploads
/// them yet, so flush() delivers none.
///
/// The stored value is the whole list, and it grows with every session ever trained. Submissions run on
/// a worker thread of its own, one after another, never interleaved; a report is acknowledged once it is
/// committed. The list is followed by spaces (JSON whitespace: the value reads as the same list), into
/// which a submission writes the new payload's text and the closing bracket: the value keeps its length,
/// so SQLite rewrites only the pages that change, and nothing earlier in the list is read, parsed or
/// serialised again. When the spaces run out, the list is written whole with room for about an eighth
/// more. A value written by another connection in between (the store's version moved on) is read again
/// first.
class ReportQueue : public ReportTransport {
public:
    static constexpr const char* kStorageKey = "corvanta.training.report.queue.v1";

    explicit ReportQueue(QString dataDirectory);
    ~ReportQueue() override;
    ReportQueue(const ReportQueue&) = delete;
    ReportQueue& operator=(const ReportQueue&) = delete;

    [[nodiscard]] QString kind() const override { return QStringLiteral("local"); }
    QCoro::Task<ReportSubmission> submit(nlohmann::ordered_json payload) override;
    QCoro::Task<int> pendingCount() override;
    QCoro::Task<int> flush() override;

private:
    struct Storage;
    /// Used only on the worker thread, where its key-value store is created on first use.
    Storage* m_storage;
    SerialWorker m_worker;
};

} // namespace corvanta
