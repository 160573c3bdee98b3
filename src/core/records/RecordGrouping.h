#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvanta {

/// The fields of a training record that the history's overview needs. Listing the history reads only
/// these, never a record's result or replay.
struct RecordOverview {
    std::string id;
    /// Empty when the stored `gameId` is not a text.
    std::string gameId;
    std::optional<std::string> gameName;
    /// The stored `completedAt` when it is a finite number.
    std::optional<double> completedAt;
    /// The stored result's `durationMs` when it is a finite number.
    std::optional<double> durationMs;

    friend bool operator==(const RecordOverview&, const RecordOverview&) = default;
};

RecordOverview overviewOf(const nlohmann::ordered_json& record);

/// One game's records in the history.
struct RecordGroup {
    std::string gameId;
    std::string gameName;
    /// Newest first.
    std::vector<RecordOverview> records;
    int trainingCount = 0;
    /// The newest record's time, 0 when it has none above 0.
    double latestCompletedAt = 0.0;
    double totalDurationMs = 0.0;
};

/// The display name the registry has for a game id, or nullopt for an unknown game.
using GameNameLookup = std::function<std::optional<std::string>(const std::string& gameId)>;
/// Orders group names that share a latest time (the history passes a zh-CN collation).
using NameOrder = std::function<bool(const std::string& left, const std::string& right)>;

/// Groups records by game: groups by their newest session, newest first, ties by name in `nameOrder`;
/// records in a group newest first, times that are not finite numbers above 0 counting as 0. The name is
/// the registry's (trimmed), else the newest record's `gameName` (trimmed), else the game id, else
/// "未知游戏".
std::vector<RecordGroup> groupRecordsByGame(
    std::vector<RecordOverview> records, const GameNameLookup& nameOf, const NameOrder& nameOrder);

/// A time as the history counts it: the value when it is a finite number above 0, else 0.
double positiveOrZero(const std::optional<double>& value);

/// `text` without leading and trailing white space (ASCII, no-break and ideographic spaces).
std::string trimmed(const std::string& text);

} // namespace corvanta
