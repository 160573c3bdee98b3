/*
 * Keeps the newest accepted manifest publication time in the key-value store as UTC ISO text with
 * milliseconds, and only ever moves it forward.
 */
#include "updates/ManifestTimeRecord.h"

#include "storage/KeyValueStore.h"

namespace corvanta {

ManifestTimeRecord::ManifestTimeRecord(KeyValueStore& store)
    : m_store(&store)
{
}

std::optional<QDateTime> ManifestTimeRecord::newest() const
{
    const auto text = m_store->get(QString::fromLatin1(kStorageKey));
    if (!text)
        return std::nullopt;
    const auto time = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

void ManifestTimeRecord::accept(const QDateTime& publishedAt)
{
    // An equal or earlier time leaves the stored value unchanged. Unreadable stored text counts as
    // none and is overwritten.
    if (const auto known = newest(); known && *known >= publishedAt)
        return;
    m_store->set(QString::fromLatin1(kStorageKey), publishedAt.toUTC().toString(Qt::ISODateWithMs));
}

} // namespace corvanta
