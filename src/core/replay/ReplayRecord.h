#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvanta {

/// One recorded input sample. Stored samples carry integer playing-time milliseconds and x, y in -1..1
/// rounded to 4 decimals; interpolated samples (sampleAt) carry the rounded query time.
struct ReplaySample {
    double elapsedMs = 0.0;
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const ReplaySample&, const ReplaySample&) = default;
};

/// A discrete game event ("pause", "resume", "target-start", …).
///
/// Games emit it with the fractional playing time; the recorder and sanitizeReplay round `elapsedMs` to
/// whole milliseconds (at least 0) before it is stored. An absent payload is not the same as a null one.
struct ReplayEvent {
    double elapsedMs = 0.0;
    std::string type;
    std::optional<nlohmann::ordered_json> payload;

    friend bool operator==(const ReplayEvent&, const ReplayEvent&) = default;
};

/// The replay stored in a training record's `replay` field.
struct ReplayRecord {
    static constexpr int kSchemaVersion = 1;

    std::int64_t durationMs = 0;
    std::int64_t sampleRateHz = 0;
    std::vector<ReplaySample> samples;
    std::vector<ReplayEvent> events;

    /// Stored form, fields in the order schemaVersion, durationMs, sampleRateHz, samples, events.
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    friend bool operator==(const ReplayRecord&, const ReplayRecord&) = default;
};

nlohmann::ordered_json toJson(const ReplaySample& sample);
/// `{elapsedMs, type}` plus `payload` when present.
nlohmann::ordered_json toJson(const ReplayEvent& event);

} // namespace corvanta
