/*
 * Keeps the motion profile and its range history as text under two keys of the key-value store,
 * converting through the profile and history helpers.
 */
#include "profile/MotionProfileRepository.h"

#include "storage/KeyValueStore.h"

namespace corvanta {

MotionProfileRepository::MotionProfileRepository(KeyValueStore& store)
    : m_store(&store)
{
}

std::optional<MotionProfile> MotionProfileRepository::load() const
{
    const auto text = m_store->get(QString::fromLatin1(kStorageKey));
    // No stored text gives no profile; invalid text is left in the store.
    if (!text)
        return std::nullopt;
    return parseMotionProfile(text->toStdString());
}

void MotionProfileRepository::save(const MotionProfile& profile)
{
    m_store->set(QString::fromLatin1(kStorageKey), QString::fromStdString(toJson(profile).dump()));
}

void MotionProfileRepository::clear()
{
    m_store->remove(QString::fromLatin1(kStorageKey));
}

std::vector<RangeMeasurement> MotionProfileRepository::loadRangeHistory() const
{
    const auto text = m_store->get(QString::fromLatin1(kHistoryKey));
    // A missing key gives an empty history.
    return text ? parseRangeHistory(text->toStdString()) : std::vector<RangeMeasurement> {};
}

void MotionProfileRepository::appendRangeHistory(const RangeMeasurement& measurement)
{
    // Appending rereads the whole history, adds the measurement through withMeasurement and writes
    // everything back.
    m_store->set(QString::fromLatin1(kHistoryKey),
        QString::fromStdString(rangeHistoryText(withMeasurement(loadRangeHistory(), measurement))));
}

} // namespace corvanta
