#pragma once

#include "updates/UpdatePolicy.h"

namespace corvanta {

class KeyValueStore;

/// The user's update policy in the key-value store, as a JSON text under kStorageKey.
class UpdatePolicyRepository {
public:
    static constexpr const char* kStorageKey = "corvanta.update-policy";

    /// `store` must outlive the repository.
    explicit UpdatePolicyRepository(KeyValueStore& store);

    /// The stored policy; "prompt" when nothing or anything else is stored.
    [[nodiscard]] UpdatePolicy load() const;
    void save(UpdatePolicy policy);

private:
    KeyValueStore* m_store;
};

} // namespace corvanta
