/*
 * Serialises replay samples, events and whole records to their stored JSON form. Times are written
 * as whole-millisecond integers and coordinates pass through jsonNumber. ReplayRecord::toJson
 * builds the sample and event arrays with the free toJson overloads, then assembles the record
 * object in a fixed key order.
 */
#include "replay/ReplayRecord.h"

#include "training/JsonNumber.h"

#include <cmath>

namespace corvanta {

namespace {

// Stored times are whole milliseconds; writing them as integers keeps the stored text free of ".0".
std::int64_t wholeMs(double ms)
{
    // llround rounds halves away from zero, so 12.5 ms is stored as 13 and -0.4 ms as 0.
    return std::llround(ms);
}

} // namespace

nlohmann::ordered_json toJson(const ReplaySample& sample)
{
    return {
        {"elapsedMs", wholeMs(sample.elapsedMs)}, {"x", jsonNumber(sample.x)}, {"y", jsonNumber(sample.y)}};
}

nlohmann::ordered_json toJson(const ReplayEvent& event)
{
    nlohmann::ordered_json json = {{"elapsedMs", wholeMs(event.elapsedMs)}, {"type", event.type}};
    // An absent payload writes no key, while a present null payload writes "payload": null, so the
    // two cases stay distinct in storage.
    if (event.payload) {
        json["payload"] = *event.payload;
    }
    return json;
}

nlohmann::ordered_json ReplayRecord::toJson() const
{
    nlohmann::ordered_json samplesJson = nlohmann::ordered_json::array();
    for (const ReplaySample& sample : samples) {
        // The qualified name is needed because, inside the member, unqualified toJson finds only
        // ReplayRecord::toJson, which takes no argument.
        samplesJson.push_back(corvanta::toJson(sample));
    }
    nlohmann::ordered_json eventsJson = nlohmann::ordered_json::array();
    for (const ReplayEvent& event : events) {
        eventsJson.push_back(corvanta::toJson(event));
    }
    // ordered_json keeps insertion order, so the assignments below fix the stored key order.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["schemaVersion"] = kSchemaVersion;
    json["durationMs"] = durationMs;
    json["sampleRateHz"] = sampleRateHz;
    json["samples"] = std::move(samplesJson);
    json["events"] = std::move(eventsJson);
    return json;
}

} // namespace corvanta
