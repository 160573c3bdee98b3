#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace corvanta {

class GameDefinition;

/// Plays whole target reach sessions headless on scripted, human-like input (a reaction delay, a reach
/// with some wobble, now and then a target let go) and turns each into a training record with its full
/// replay, as the training page would.
class SessionSeeder {
public:
    explicit SessionSeeder(std::uint32_t seed);

    /// One session completed at `completedAtMs` (wall clock) under the record id `id`.
    nlohmann::ordered_json playSession(const std::string& id, std::int64_t completedAtMs);
    /// One session of any game, played by following the game's own wrist guidance with a lag and a
    /// wobble that shrink as `skill` (0..1) grows, so a series of sessions with rising skill shows
    /// progress in every game's results.
    nlohmann::ordered_json playGuided(
        const GameDefinition& definition, const std::string& id, std::int64_t completedAtMs, double skill);

private:
    std::uint32_t m_seed;
    std::uint32_t m_sessions = 0;
};

} // namespace corvanta
