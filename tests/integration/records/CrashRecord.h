#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace corvanta::testing {

/// The record the crash helper saves under `id` for sequence number `n`: its content follows from the
/// two, so the test can tell an intact record from a torn one. The replay grows with `n` so writes cross
/// page boundaries.
inline nlohmann::ordered_json crashRecord(const std::string& id, int n)
{
    nlohmann::ordered_json samples = nlohmann::ordered_json::array();
    for (int i = 0; i < 200 + (n % 7) * 300; ++i)
        samples.push_back({{"elapsedMs", i * 40}, {"x", (i % 100) / 100.0}, {"y", -((i + n) % 100) / 100.0}});
    return {{"schemaVersion", 2}, {"id", id}, {"gameId", "target-reach"}, {"gameName", "四方挥腕挑战"},
        {"completedAt", 1700000000000 + n}, {"result", {{"durationMs", n * 10}, {"sequence", n}}},
        {"motionProfile", {{"id", "default"}}}, {"gameConfig", {{"targetCount", 20}}},
        {"replay",
            {{"schemaVersion", 1}, {"durationMs", n * 10}, {"sampleRateHz", 25}, {"samples", samples},
                {"events", nlohmann::ordered_json::array()}}},
        {"device", nullptr}};
}

/// The report the queue crash helper submits for sequence number `n`: a few hundred bytes to a few
/// kilobytes, so the room after the stored list runs out every few reports and the list is rewritten.
inline nlohmann::ordered_json crashReport(int n)
{
    nlohmann::ordered_json statistics = nlohmann::ordered_json::array();
    for (int i = 0; i < 10 + (n % 11) * 20; ++i)
        statistics.push_back(i * 0.5 + n);
    return {{"recordId", "report-" + std::to_string(n)}, {"sequence", n}, {"gameName", "四方挥腕挑战"},
        {"statistics", statistics}};
}

} // namespace corvanta::testing
