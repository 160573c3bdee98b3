/*
 * Turns arbitrary stored JSON into a well-formed ReplayRecord and into JSON-safe copies of
 * payloads and game configuration. sanitizeReplay reads the duration and rate through wholeCount
 * and hands the samples and events arrays to their helpers. Those helpers skip malformed entries
 * and stop at the size caps. Event payloads and gameConfig go through the recursive sanitizeValue,
 * which drops non-finite floats and over-deep containers.
 */
#include "replay/ReplaySanitizer.h"

#include "training/JsonNumber.h"
#include "training/TrainingFormat.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

namespace {

using Json = nlohmann::ordered_json;

/// Stored times and counts are written back as 64-bit integers; absurd stored numbers are clamped
/// below that limit (and below 2^53, where doubles still hold every whole number) so they cannot
/// overflow the conversion.
constexpr double kMaxWhole = 9.0e15;

double wholeMs(double number)
{
    // Rounds, then clamps to 0..kMaxWhole: -5 → 0 and 1e20 → 9e15, so the later int64 cast cannot
    // overflow.
    return std::clamp(std::round(number), 0.0, kMaxWhole);
}

std::int64_t wholeCount(const Json& record, const char* name)
{
    const auto number = finiteField(record, name);
    // When finiteField yields nothing, the count is 0.
    return number ? static_cast<std::int64_t>(wholeMs(*number)) : 0;
}

std::vector<ReplaySample> sanitizeSamples(const Json& value)
{
    std::vector<ReplaySample> samples;
    if (!value.is_array()) {
        return samples;
    }
    // Reserving at most the cap keeps a huge stored array from forcing a huge allocation.
    samples.reserve(std::min(value.size(), kMaxReplaySamples));
    for (const Json& entry : value) {
        // The cap counts kept samples, so malformed entries skipped before it do not use it up.
        if (samples.size() == kMaxReplaySamples) {
            break;
        }
        if (!entry.is_object()) {
            continue;
        }
        const auto elapsedMs = finiteField(entry, "elapsedMs");
        const auto x = finiteField(entry, "x");
        const auto y = finiteField(entry, "y");
        if (elapsedMs && x && y) {
            // Stored coordinates are clamped to -1..1 here but not re-rounded, unlike in the
            // recorder.
            samples.push_back({wholeMs(*elapsedMs), clamp(*x, -1.0, 1.0), clamp(*y, -1.0, 1.0)});
        }
    }
    return samples;
}

std::vector<ReplayEvent> sanitizeEvents(const Json& value)
{
    std::vector<ReplayEvent> events;
    if (!value.is_array()) {
        return events;
    }
    events.reserve(std::min(value.size(), kMaxReplayEvents));
    for (const Json& entry : value) {
        if (events.size() == kMaxReplayEvents) {
            break;
        }
        if (!entry.is_object()) {
            continue;
        }
        const Json* type = findField(entry, "type");
        const auto elapsedMs = finiteField(entry, "elapsedMs");
        // An event without a string type or a finite time is dropped entirely.
        if (type == nullptr || !type->is_string() || !elapsedMs) {
            continue;
        }
        ReplayEvent event {wholeMs(*elapsedMs), type->get<std::string>(), std::nullopt};
        // A present payload that sanitizes to nothing stays absent, because the nullopt lands in
        // the optional; a stored null payload stays a null payload.
        if (const Json* payload = findField(entry, "payload"); payload != nullptr) {
            event.payload = sanitizeValue(*payload);
        }
        events.push_back(std::move(event));
    }
    return events;
}

} // namespace

std::optional<Json> sanitizeValue(const Json& value, int depth)
{
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::string:
    case Json::value_t::boolean:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        // Scalars are returned at any depth; only arrays and objects check the limit.
        return value;
    case Json::value_t::number_float:
        if (std::isfinite(value.get<double>())) {
            return value;
        }
        return std::nullopt;
    case Json::value_t::array: {
        // A container at depth 16 is still copied and one at 17 is dropped, so below level 16 only
        // scalars survive.
        if (depth > kMaxPayloadDepth) {
            return std::nullopt;
        }
        Json copy = Json::array();
        for (const Json& element : value) {
            // Elements that sanitize to nothing are left out, so an array holding 1, a NaN and 2
            // becomes [1, 2].
            if (auto sanitized = sanitizeValue(element, depth + 1)) {
                copy.push_back(std::move(*sanitized));
            }
        }
        return copy;
    }
    case Json::value_t::object: {
        if (depth > kMaxPayloadDepth) {
            return std::nullopt;
        }
        Json copy = Json::object();
        for (const auto& [key, field] : value.items()) {
            if (auto sanitized = sanitizeValue(field, depth + 1)) {
                copy[key] = std::move(*sanitized);
            }
        }
        return copy;
    }
    case Json::value_t::binary:
    case Json::value_t::discarded:
        return std::nullopt;
    }
    return std::nullopt;
}

Json sanitizeGameConfig(const Json& record)
{
    const Json* config = findField(record, "gameConfig");
    if (config == nullptr)
        return nullptr;
    std::optional<Json> sanitized = sanitizeValue(*config);
    return sanitized ? std::move(*sanitized) : Json();
}

ReplayRecord sanitizeReplay(const Json& value)
{
    ReplayRecord record;
    // A non-object replay gives the default record: duration and rate 0 and no samples or events.
    if (!value.is_object()) {
        return record;
    }
    record.durationMs = wholeCount(value, "durationMs");
    record.sampleRateHz = wholeCount(value, "sampleRateHz");
    if (const Json* samples = findField(value, "samples"); samples != nullptr) {
        record.samples = sanitizeSamples(*samples);
    }
    if (const Json* events = findField(value, "events"); events != nullptr) {
        record.events = sanitizeEvents(*events);
    }
    return record;
}

} // namespace corvanta
