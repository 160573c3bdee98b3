/*
 * Builds the flat upload report for one stored training record. Top-level fields are copied as
 * they are, or as null when absent. The device is narrowed to two text fields and a list of text
 * tags. The result is flattened into one level of statistics, with nested records stored as
 * compact JSON text produced by storedJsonText.
 */
#include "records/ReportPayload.h"

#include "training/JsonNumber.h"

namespace corvanta {

namespace {

using Json = nlohmann::ordered_json;

Json fieldOrNull(const Json& record, const char* name)
{
    const Json* field = findField(record, name);
    // An absent field becomes null, so the payload always has every key.
    return field != nullptr ? *field : Json();
}

Json textField(const Json& record, const char* name)
{
    const Json* field = findField(record, name);
    // A field that is absent or not a text becomes "", so the device fields are always texts.
    return field != nullptr && field->is_string() ? *field : Json("");
}

Json reportDevice(const Json& record)
{
    const Json* device = findField(record, "device");
    // Standing in an empty record lets an absent or non-record device go through the same lookups.
    const Json empty = Json::object();
    const Json& source = device != nullptr && device->is_object() ? *device : empty;
    Json tags = Json::array();
    if (const Json* stored = findField(source, "capabilityTags"); stored != nullptr && stored->is_array()) {
        for (const Json& tag : *stored) {
            // Tags that are not texts are dropped, not converted.
            if (tag.is_string())
                tags.push_back(tag);
        }
    }
    return {{"modelId", textField(source, "modelId")}, {"modelName", textField(source, "modelName")},
        {"capabilityTags", std::move(tags)}};
}

} // namespace

std::string storedJsonText(const nlohmann::ordered_json& value)
{
    // An indent of -1 gives compact output, and the replace handler substitutes invalid UTF-8
    // instead of throwing.
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

nlohmann::ordered_json flattenStatistics(const nlohmann::ordered_json& result)
{
    Json statistics = Json::object();
    if (!result.is_object())
        return statistics;
    for (const auto& [key, value] : result.items()) {
        // Lists and booleans match neither branch and are left out.
        if (value.is_number() || value.is_string() || value.is_null())
            statistics[key] = value;
        else if (value.is_object())
            statistics[key] = storedJsonText(value);
    }
    return statistics;
}

nlohmann::ordered_json buildReportPayload(
    const nlohmann::ordered_json& record, const std::string& clientVersion, std::int64_t uploadedAtMs)
{
    const Json* result = findField(record, "result");
    Json payload = Json::object();
    payload["recordId"] = fieldOrNull(record, "id");
    payload["schemaVersion"] = fieldOrNull(record, "schemaVersion");
    payload["gameId"] = fieldOrNull(record, "gameId");
    payload["gameName"] = fieldOrNull(record, "gameName");
    payload["completedAt"] = fieldOrNull(record, "completedAt");
    payload["device"] = reportDevice(record);
    // A record without a result still gets an empty statistics record.
    payload["statistics"] = result != nullptr ? flattenStatistics(*result) : Json::object();
    payload["clientVersion"] = clientVersion;
    payload["uploadedAt"] = uploadedAtMs;
    return payload;
}

} // namespace corvanta
