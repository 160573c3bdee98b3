/*
 * Reads and writes the stored list of connected devices as JSON and applies in place the edits
 * made to it: recording a connection, renaming and removing. Parsing tolerates damaged input. A
 * text that is not an array gives an empty library. Each record goes through parseEntry, which
 * drops records that lack the required fields and fills defaults for the rest. Every edit finds
 * its entry by deviceId through findEntry, which acts on the first match only.
 */
#include "devices/DeviceLibrary.h"

#include "devices/DeviceCatalog.h"
#include "devices/DeviceText.h"
#include "training/JsonNumber.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace corvanta {

namespace {

using Json = nlohmann::ordered_json;

// A field that is present but not a string counts as absent. A number in "name", for example,
// drops the whole record.
const Json* textField(const Json& record, std::string_view name)
{
    const Json* field = findField(record, name);
    return field != nullptr && field->is_string() ? field : nullptr;
}

// Items that are not strings are skipped: ["a", 3, "b"] gives {"a", "b"}. A missing field or one
// that is not an array gives an empty list.
std::vector<std::string> textList(const Json& record, std::string_view name)
{
    std::vector<std::string> list;
    const Json* field = findField(record, name);
    if (field == nullptr || !field->is_array())
        return list;
    for (const auto& item : *field) {
        if (item.is_string())
            list.push_back(item.get<std::string>());
    }
    return list;
}

std::optional<DeviceLibraryEntry> parseEntry(const Json& record)
{
    const Json* deviceId = textField(record, "deviceId");
    const Json* name = textField(record, "name");
    const Json* modelId = textField(record, "modelId");
    const auto boundAt = finiteField(record, "boundAt");
    if (deviceId == nullptr || name == nullptr || modelId == nullptr || !boundAt)
        return std::nullopt;

    DeviceLibraryEntry entry;
    entry.deviceId = deviceId->get<std::string>();
    if (const Json* address = textField(record, "address"))
        entry.address = address->get<std::string>();
    entry.name = name->get<std::string>();
    entry.modelId = modelId->get<std::string>();
    const Json* modelName = textField(record, "modelName");
    // The order of choice is the stored modelName, then the unrecognised marker when modelId is
    // empty, then modelId itself. A record with modelId "x1" and no modelName gets "x1".
    entry.modelName = modelName != nullptr ? modelName->get<std::string>()
        : entry.modelId.empty()            ? std::string(kUnrecognisedModelName)
                                           : entry.modelId;
    const Json* alias = textField(record, "alias");
    // Alias fallbacks, each trimmed: the stored alias, then the name (unrecognised) or the model
    // name, then the name, then deviceId. Example: alias "  ", modelId "", name " Pad " gives
    // "Pad".
    entry.alias = alias != nullptr ? trimText(alias->get<std::string>()) : std::string();
    if (entry.alias.empty())
        entry.alias = trimText(entry.modelId.empty() ? entry.name : entry.modelName);
    if (entry.alias.empty())
        entry.alias = !trimText(entry.name).empty() ? trimText(entry.name) : entry.deviceId;
    entry.capabilityTags = textList(record, "capabilityTags");
    entry.boundAt = *boundAt;
    // An entry without a usable last-active time counts as last active when it was bound.
    entry.lastActiveAt = finiteField(record, "lastActiveAt").value_or(*boundAt);
    entry.sharedWith = textList(record, "sharedWith");
    const Json* active = findField(record, "active");
    // Only a real JSON true sets it; the string "true" or the number 1 reads as false.
    entry.active = active != nullptr && active->is_boolean() && active->get<bool>();
    return entry;
}

// Returns a mutable iterator to the first entry with this id, or end() when none has it.
auto findEntry(std::vector<DeviceLibraryEntry>& entries, std::string_view deviceId)
{
    return std::find_if(
        entries.begin(), entries.end(), [deviceId](const auto& entry) { return entry.deviceId == deviceId; });
}

} // namespace

std::vector<DeviceLibraryEntry> parseDeviceLibrary(std::string_view text)
{
    std::vector<DeviceLibraryEntry> entries;
    // With exceptions disabled, bad JSON yields a discarded value. That value is not an array, so
    // it reads as an empty library.
    const Json value = Json::parse(text, nullptr, false);
    if (!value.is_array())
        return entries;
    for (const auto& record : value) {
        // Records that fail parseEntry are dropped; the rest keep their stored order.
        if (auto entry = parseEntry(record))
            entries.push_back(std::move(*entry));
    }
    return entries;
}

std::string serializeDeviceLibrary(const std::vector<DeviceLibraryEntry>& entries)
{
    Json list = Json::array();
    for (const auto& entry : entries) {
        // ordered_json keeps insertion order, so every record is written with its fields in this
        // fixed order. The address key is left out when it is absent, and parsing reads a missing
        // key back as absent.
        Json record;
        record["deviceId"] = entry.deviceId;
        if (entry.address)
            record["address"] = *entry.address;
        record["name"] = entry.name;
        record["alias"] = entry.alias;
        record["modelId"] = entry.modelId;
        record["modelName"] = entry.modelName;
        record["capabilityTags"] = entry.capabilityTags;
        record["boundAt"] = jsonNumber(entry.boundAt);
        record["lastActiveAt"] = jsonNumber(entry.lastActiveAt);
        record["sharedWith"] = entry.sharedWith;
        record["active"] = entry.active;
        list.push_back(std::move(record));
    }
    // Texts come from Qt strings and stored JSON, so they are valid UTF-8; should one not be, it is
    // written with replacement characters rather than failing the whole write.
    return list.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void upsertFromConnection(std::vector<DeviceLibraryEntry>& entries, const DeviceIdentity& device,
    const DeviceModel* model, bool active, double nowMs)
{
    // Tags are computed once for both branches. An unrecognised device gives an empty list, which
    // only a new entry stores.
    const std::vector<std::string> tags
        = model != nullptr ? deviceTagsOf(*model) : std::vector<std::string>();
    const auto existing = findEntry(entries, device.id);
    if (existing != entries.end()) {
        // Alias and boundAt are left alone, so a user's rename and the first-connection time
        // survive a reconnect.
        existing->name = device.name;
        if (device.address)
            existing->address = device.address;
        existing->lastActiveAt = nowMs;
        existing->active = active;
        // Without a model the previous model fields stay, so a device that was recognised once
        // keeps its model.
        if (model != nullptr) {
            existing->modelId = model->modelId;
            existing->modelName = model->name;
            existing->capabilityTags = tags;
        }
    } else {
        DeviceLibraryEntry entry;
        entry.deviceId = device.id;
        entry.address = device.address;
        entry.name = device.name;
        // A new entry is named after the model, else after the advertised name, and else (below)
        // after the id.
        entry.alias = model != nullptr ? model->name : device.name;
        // A nameless, unrecognised device still needs something to be called by.
        if (trimText(entry.alias).empty())
            entry.alias = device.id;
        // An empty modelId marks an unrecognised device, the same case parseEntry gives the marker
        // model name.
        entry.modelId = model != nullptr ? model->modelId : std::string();
        entry.modelName = model != nullptr ? model->name : std::string(kUnrecognisedModelName);
        entry.capabilityTags = tags;
        entry.boundAt = nowMs;
        entry.lastActiveAt = nowMs;
        entry.active = active;
        entries.push_back(std::move(entry));
    }
    // With active true, every other entry is switched off. With false, only this entry changes and
    // the others keep their flags.
    if (active) {
        for (auto& entry : entries)
            entry.active = entry.deviceId == device.id;
    }
}

bool renameDeviceEntry(
    std::vector<DeviceLibraryEntry>& entries, std::string_view deviceId, std::string_view alias)
{
    const auto entry = findEntry(entries, deviceId);
    // The alias is trimmed before the check, so "   " is rejected.
    std::string trimmed = trimText(alias);
    if (entry == entries.end() || trimmed.empty())
        return false;
    entry->alias = std::move(trimmed);
    return true;
}

bool removeDeviceEntry(std::vector<DeviceLibraryEntry>& entries, std::string_view deviceId)
{
    const auto entry = findEntry(entries, deviceId);
    if (entry == entries.end())
        return false;
    // Only the first entry with this id is erased.
    entries.erase(entry);
    return true;
}

} // namespace corvanta
