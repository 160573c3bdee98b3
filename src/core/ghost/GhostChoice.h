#pragma once

#include "ghost/GhostRun.h"

#include <nlohmann/json.hpp>

#include <compare>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace corvanta {

/// How good a stored result is by the figure its game's result page leads with; larger is better.
struct HeadlineScore {
    double primary = 0.0;
    /// Decides between equal primaries (the kart's time among finished runs).
    double secondary = 0.0;

    friend auto operator<=>(const HeadlineScore&, const HeadlineScore&) = default;
};

/// The score of `result` for `gameId`: kart racing by track progress, then by the shorter time; river
/// drift by collected coins; target reach by success rate; trajectory follow by the in-range ratio.
/// Nullopt for an unknown game or a result without the figure as a finite number.
[[nodiscard]] std::optional<HeadlineScore> headlineScore(
    const std::string& gameId, const nlohmann::ordered_json& result);

/// The stored records of `gameId` played with `gameConfig` (compared as values, field order aside) that
/// carry a score, best first; equal scores put the newer session first. The pointers refer into
/// `records`.
[[nodiscard]] std::vector<const nlohmann::ordered_json*> rankGhostCandidates(
    std::span<const nlohmann::ordered_json> records, const std::string& gameId,
    const nlohmann::ordered_json& gameConfig);

/// Completes a listed record with its replay; nullopt when it cannot be read.
using GhostRecordFetch = std::function<std::optional<nlohmann::ordered_json>(const nlohmann::ordered_json&)>;

/// The run of the best candidate that is not damaged; a damaged one gives way to the next best.
/// `withReplay` completes each candidate in turn (lists come without replays); empty means the records
/// already carry theirs. Nullopt when no stored session of the game and configuration is usable.
[[nodiscard]] std::optional<GhostRun> bestGhost(std::span<const nlohmann::ordered_json> records,
    const std::string& gameId, const nlohmann::ordered_json& gameConfig,
    const GhostRecordFetch& withReplay = {});

} // namespace corvanta
