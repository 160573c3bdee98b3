/*
 * Reduces stored training records to overviews and groups them by game for the history list.
 * groupRecordsByGame first buckets the records by game id, in the order each id first appears, and
 * sorts each bucket newest first. It then derives each group's name, count, latest time and total
 * duration, and finally orders the groups by latest time and then by name. All times pass through
 * positiveOrZero, so absent, non-finite or non-positive values count as 0. Names are trimmed of
 * ASCII and wide spaces, so a name made only of spaces falls through to the next source.
 */
#include "records/RecordGrouping.h"

#include "training/JsonNumber.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <utility>

namespace corvanta {

namespace {

constexpr const char* kUnknownGame = "未知游戏";

// Spaces JSON texts from other platforms trim besides ASCII white space: U+00A0, U+3000, U+FEFF.
constexpr std::array<std::string_view, 3> kWideSpaces {"\xC2\xA0", "\xE3\x80\x80", "\xEF\xBB\xBF"};

// Returns the byte length of one space at the front: 1 for ASCII white space, the UTF-8 length for
// a wide space, and 0 when there is none. trimmed() loops until this returns 0.
std::size_t leadingSpace(std::string_view text)
{
    if (!text.empty() && std::string_view(" \t\n\r\f\v").find(text.front()) != std::string_view::npos)
        return 1;
    for (const auto space : kWideSpaces) {
        if (text.starts_with(space))
            return space.size();
    }
    return 0;
}

// The same as leadingSpace, but for the end of the text.
std::size_t trailingSpace(std::string_view text)
{
    if (!text.empty() && std::string_view(" \t\n\r\f\v").find(text.back()) != std::string_view::npos)
        return 1;
    for (const auto space : kWideSpaces) {
        if (text.ends_with(space))
            return space.size();
    }
    return 0;
}

std::string groupName(const std::string& gameId, const RecordOverview& newest, const GameNameLookup& nameOf)
{
    std::optional<std::string> registered;
    // The lookup is skipped when no function is given or the record has no game id.
    if (nameOf && !gameId.empty()) {
        try {
            // An exception from the lookup is caught here and never reaches the caller.
            registered = nameOf(gameId);
        } catch (...) {
            // A failing lookup counts as an empty name.
            registered.reset();
        }
    }
    if (registered) {
        if (auto name = trimmed(*registered); !name.empty())
            return name;
    }
    if (newest.gameName) {
        if (auto name = trimmed(*newest.gameName); !name.empty())
            return name;
    }
    // This is the last fallback after the registry and the newest record's name; an empty id shows
    // "未知游戏".
    return gameId.empty() ? std::string(kUnknownGame) : gameId;
}

} // namespace

RecordOverview overviewOf(const nlohmann::ordered_json& record)
{
    RecordOverview overview;
    // Fields that are absent or not texts leave the overview's empty defaults.
    if (const auto* id = findField(record, "id"); id != nullptr && id->is_string())
        overview.id = id->get<std::string>();
    if (const auto* gameId = findField(record, "gameId"); gameId != nullptr && gameId->is_string())
        overview.gameId = gameId->get<std::string>();
    if (const auto* name = findField(record, "gameName"); name != nullptr && name->is_string())
        overview.gameName = name->get<std::string>();
    overview.completedAt = finiteField(record, "completedAt");
    // The duration is read only from inside the stored result, not from the record's top level.
    if (const auto* result = findField(record, "result"); result != nullptr)
        overview.durationMs = finiteField(*result, "durationMs");
    return overview;
}

double positiveOrZero(const std::optional<double>& value)
{
    return value && std::isfinite(*value) && *value > 0.0 ? *value : 0.0;
}

std::string trimmed(const std::string& text)
{
    std::string_view view(text);
    // This repeats because a name may start with several spaces of mixed kinds.
    while (const auto size = leadingSpace(view))
        view.remove_prefix(size);
    while (const auto size = trailingSpace(view))
        view.remove_suffix(size);
    return std::string(view);
}

std::vector<RecordGroup> groupRecordsByGame(
    std::vector<RecordOverview> records, const GameNameLookup& nameOf, const NameOrder& nameOrder)
{
    std::vector<RecordGroup> groups;
    for (auto& record : records) {
        // This is a linear search over the groups so far, which keeps the groups in first-seen
        // order.
        auto group = std::find_if(groups.begin(), groups.end(),
            [&record](const RecordGroup& candidate) { return candidate.gameId == record.gameId; });
        if (group == groups.end()) {
            // The name and totals stay empty here and are filled in the second pass.
            groups.push_back({record.gameId, {}, {}, 0, 0.0, 0.0});
            group = std::prev(groups.end());
        }
        group->records.push_back(std::move(record));
    }
    for (auto& group : groups) {
        // A stable sort keeps records with equal times, including those counted as 0, in their
        // input order.
        std::stable_sort(group.records.begin(), group.records.end(),
            [](const RecordOverview& left, const RecordOverview& right) {
                return positiveOrZero(left.completedAt) > positiveOrZero(right.completedAt);
            });
        // front() is safe because every group was created together with its first record; after
        // the sort it is the newest record.
        group.gameName = groupName(group.gameId, group.records.front(), nameOf);
        group.trainingCount = static_cast<int>(group.records.size());
        group.latestCompletedAt = positiveOrZero(group.records.front().completedAt);
        for (const auto& record : group.records)
            group.totalDurationMs += positiveOrZero(record.durationMs);
    }
    std::stable_sort(
        groups.begin(), groups.end(), [&nameOrder](const RecordGroup& left, const RecordGroup& right) {
            if (left.latestCompletedAt != right.latestCompletedAt)
                return left.latestCompletedAt > right.latestCompletedAt;
            // Without a name order, plain byte comparison of the names breaks ties.
            return nameOrder ? nameOrder(left.gameName, right.gameName) : left.gameName < right.gameName;
        });
    return groups;
}

} // namespace corvanta
