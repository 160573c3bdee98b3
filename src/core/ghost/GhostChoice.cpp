/*
 * Picks the stored session to race against. headlineScore reduces a result to a comparable pair
 * per game, and rankGhostCandidates keeps the records of the same game and configuration that have
 * a score, ordering them best first. bestGhost walks that order, completing each record through
 * the optional fetch callback, until GhostRun::fromRecord accepts one.
 */
#include "ghost/GhostChoice.h"

#include "training/JsonNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace corvanta {

namespace {

using Json = nlohmann::ordered_json;

// A missing or non-integer completedAt counts as 0, so such a record ranks as the oldest among
// equal scores.
std::int64_t completedAtOf(const Json& record)
{
    const auto found = record.find("completedAt");
    return found != record.end() && found->is_number_integer() ? found->get<std::int64_t>() : 0;
}

} // namespace

std::optional<HeadlineScore> headlineScore(const std::string& gameId, const Json& result)
{
    if (gameId == "kart-racing") {
        const auto progress = finiteField(result, "trackProgress");
        const auto duration = finiteField(result, "durationMs");
        if (!progress || !duration)
            return std::nullopt;
        // The page leads with the finish time, which only compares between runs that got equally far.
        return HeadlineScore {std::clamp(*progress, 0.0, 1.0), -std::max(0.0, *duration)};
    }
    // The other games leave the secondary value at 0, so equal primaries tie and fall through to
    // completedAt.
    const char* key = gameId == "river-drift" ? "collectedCoins"
        : gameId == "target-reach"            ? "successRate"
        : gameId == "trajectory-follow"       ? "inToleranceRatio"
                                              : nullptr;
    if (key == nullptr)
        return std::nullopt;
    const auto value = finiteField(result, key);
    return value ? std::optional<HeadlineScore>(HeadlineScore {*value, 0.0}) : std::nullopt;
}

std::vector<const Json*> rankGhostCandidates(
    std::span<const Json> records, const std::string& gameId, const Json& gameConfig)
{
    // Converting to nlohmann::json, whose objects keep keys sorted, makes the equality test ignore
    // the stored key order.
    const nlohmann::json wantedConfig = gameConfig;
    struct Candidate {
        const Json* record;
        HeadlineScore score;
        std::int64_t completedAt;
    };
    std::vector<Candidate> candidates;
    for (const Json& record : records) {
        // A missing gameId reads as null, which never equals a string, so that record is skipped.
        if (!record.is_object() || record.value("gameId", Json()) != gameId)
            continue;
        const auto config = record.find("gameConfig");
        if (config == record.end() || nlohmann::json(*config) != wantedConfig)
            continue;
        const auto result = record.find("result");
        if (result == record.end())
            continue;
        if (const auto score = headlineScore(gameId, *result))
            candidates.push_back({&record, *score, completedAtOf(record)});
    }
    // The defaulted <=> compares primary and then secondary. The stable sort keeps the input order
    // for records that tie on both score and completedAt.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.completedAt > b.completedAt;
    });
    std::vector<const Json*> ranked;
    ranked.reserve(candidates.size());
    for (const Candidate& candidate : candidates)
        ranked.push_back(candidate.record);
    return ranked;
}

std::optional<GhostRun> bestGhost(std::span<const Json> records, const std::string& gameId,
    const Json& gameConfig, const GhostRecordFetch& withReplay)
{
    for (const Json* record : rankGhostCandidates(records, gameId, gameConfig)) {
        // With no callback the record is used as it is. A nullopt from the fetch, or a record
        // fromRecord rejects, moves on to the next candidate.
        const auto complete = withReplay ? withReplay(*record) : std::optional<Json>(*record);
        if (complete) {
            if (auto run = GhostRun::fromRecord(*complete))
                return run;
        }
    }
    return std::nullopt;
}

} // namespace corvanta
