#pragma once

#include "replay/ReplayRecorder.h"
#include "training/GameDefinition.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <string>

namespace corvanta::testing {

/// The training record a finished scripted session stores, as the shared replay fixtures keep it.
inline nlohmann::ordered_json fixtureRecord(const GameDefinition& definition, const char* id,
    const GameResult& result, const ReplayRecorder& recorder)
{
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["schemaVersion"] = 2;
    record["id"] = id;
    record["gameId"] = definition.definition().id;
    record["gameName"] = definition.definition().name;
    record["completedAt"] = 1765584000000;
    record["result"] = result;
    record["gameConfig"] = definition.getConfigSnapshot();
    record["replay"] = recorder.finish(result.value("durationMs", 0.0)).toJson();
    record["device"] = nullptr;
    return record;
}

/// The value's structure: field names in order, list lengths and kinds, without the numbers themselves.
inline nlohmann::ordered_json shapeOf(const nlohmann::ordered_json& value)
{
    if (value.is_object()) {
        nlohmann::ordered_json shape = nlohmann::ordered_json::object();
        for (const auto& [key, field] : value.items()) {
            shape[key] = shapeOf(field);
        }
        return shape;
    }
    if (value.is_array()) {
        nlohmann::ordered_json shape = nlohmann::ordered_json::array();
        for (const nlohmann::ordered_json& element : value) {
            shape.push_back(shapeOf(element));
        }
        return shape;
    }
    return value.type_name();
}

/// The fixture stored at `path`; null when it cannot be read.
inline nlohmann::ordered_json readFixture(const char* path)
{
    std::ifstream file(path);
    if (!file) {
        return nullptr;
    }
    return nlohmann::ordered_json::parse(file, nullptr, false);
}

/// The fixture stored at `path`, rewritten from `fresh` first when CORVANTA_REGENERATE_FIXTURES is set
/// (after a deliberate change of the stored shape); null when it cannot be read.
inline nlohmann::ordered_json storedFixture(const char* path, const nlohmann::ordered_json& fresh)
{
    if (const char* regenerate = std::getenv("CORVANTA_REGENERATE_FIXTURES"); regenerate && *regenerate) {
        std::ofstream(path) << fresh.dump(2) << '\n';
    }
    return readFixture(path);
}

/// The stored record of `gameId` among the shared replay fixtures; null when it cannot be read.
inline nlohmann::ordered_json replayFixture(const std::string& gameId)
{
    return readFixture((std::string(CORVANTA_TEST_DATA_DIR "/replay/") + gameId + "-record.json").c_str());
}

} // namespace corvanta::testing
