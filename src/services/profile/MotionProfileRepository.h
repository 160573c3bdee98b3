#pragma once

#include "profile/MotionProfile.h"

#include <optional>

namespace corvanta {

class KeyValueStore;

/// The motion profile in the key-value store, as JSON text under kStorageKey.
class MotionProfileRepository {
public:
    static constexpr const char* kStorageKey = "corvanta.motion-profile.v1";

    /// `store` must outlive the repository.
    explicit MotionProfileRepository(KeyValueStore& store);

    /// The stored profile; empty when nothing is stored or the text is not a valid profile. The text
    /// itself is left as it is.
    [[nodiscard]] std::optional<MotionProfile> load() const;
    void save(const MotionProfile& profile);
    void clear();

private:
    KeyValueStore* m_store;
};

} // namespace corvanta
