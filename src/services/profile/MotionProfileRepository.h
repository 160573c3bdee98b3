#pragma once

#include "profile/MotionProfile.h"
#include "progress/RangeHistory.h"

#include <optional>
#include <vector>

namespace corvanta {

class KeyValueStore;

/// The motion profile in the key-value store, as JSON text under kStorageKey, and the history of its
/// accepted measurements under kHistoryKey.
class MotionProfileRepository {
public:
    static constexpr const char* kStorageKey = "corvanta.motion-profile.v1";
    /// Kept beside the profile rather than in the record database: it belongs to the profile, stays
    /// small (bounded by kRangeHistoryLimit) and must not change the record database's layout.
    static constexpr const char* kHistoryKey = "corvanta.motion-profile.history.v1";

    /// `store` must outlive the repository.
    explicit MotionProfileRepository(KeyValueStore& store);

    /// The stored profile; empty when nothing is stored or the text is not a valid profile. The text
    /// itself is left as it is.
    [[nodiscard]] std::optional<MotionProfile> load() const;
    void save(const MotionProfile& profile);
    void clear();

    /// The accepted measurements, oldest first; damaged entries are left out.
    [[nodiscard]] std::vector<RangeMeasurement> loadRangeHistory() const;
    void appendRangeHistory(const RangeMeasurement& measurement);

private:
    KeyValueStore* m_store;
};

} // namespace corvanta
