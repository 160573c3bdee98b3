#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace corvanta {

/// Plays whole target reach sessions headless on scripted, human-like input (a reaction delay, a reach
/// with some wobble, now and then a target let go) and turns each into a training record with its full
/// replay, as the training page would.
class SessionSeeder {
public:
    explicit SessionSeeder(std::uint32_t seed);

    /// One session completed at `completedAtMs` (wall clock) under the record id `id`.
    nlohmann::ordered_json playSession(const std::string& id, std::int64_t completedAtMs);

private:
    std::uint32_t m_seed;
    std::uint32_t m_sessions = 0;
};

} // namespace corvanta
