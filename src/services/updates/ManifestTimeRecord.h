#pragma once

#include <QDateTime>

#include <optional>

namespace corvanta {

class KeyValueStore;

/// The newest publication time of a channel manifest the desktop updater has accepted. Kept across
/// restarts, so a mirror that goes on serving an older signed manifest is noticed instead of hiding every
/// later release.
class ManifestTimeRecord {
public:
    static constexpr const char* kStorageKey = "corvanta.update.newest-manifest-time";

    /// `store` must outlive the record.
    explicit ManifestTimeRecord(KeyValueStore& store);

    /// The remembered time; nothing when none is stored or the stored text is not a date-time.
    [[nodiscard]] std::optional<QDateTime> newest() const;
    /// Remembers `publishedAt` when it is later than what is remembered.
    void accept(const QDateTime& publishedAt);

private:
    KeyValueStore* m_store;
};

} // namespace corvanta
