#pragma once

#include <string>

namespace corvanta {

class KeyValueStore;

/// Whether the user races the best stored session, remembered per game as {"kart-racing": true, …}
/// under kStorageKey. A game without a stored choice is off.
class GhostSettingsRepository {
public:
    static constexpr const char* kStorageKey = "corvanta.ghost.v1";

    /// `store` must outlive the repository.
    explicit GhostSettingsRepository(KeyValueStore& store);

    /// The stored choice for `gameId`; off for nothing stored or anything unreadable.
    [[nodiscard]] bool enabled(const std::string& gameId) const;
    /// Stores the choice for `gameId`, keeping the other games' choices.
    void setEnabled(const std::string& gameId, bool enabled);

private:
    KeyValueStore* m_store;
};

} // namespace corvanta
