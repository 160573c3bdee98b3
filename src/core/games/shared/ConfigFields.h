#pragma once

#include "training/JsonNumber.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <utility>

namespace corvanta {

/// A numeric configuration field: its stored name and its member.
template <typename Config> using NumberField = std::pair<const char*, double Config::*>;

/// The stored form of a game configuration: the numeric fields in table order, then `debug`. One table
/// serves storing and sanitising, so the stored order and the accepted fields cannot drift.
template <typename Config, std::size_t N>
nlohmann::ordered_json storeConfig(const Config& config, const std::array<NumberField<Config>, N>& fields)
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [name, member] : fields) {
        json[name] = jsonNumber(config.*member);
    }
    json["debug"] = config.debug;
    return json;
}

/// The defaults with each stored numeric field that is a finite number above 0, and a stored boolean
/// `debug`. A snapshot that is not a record gives the defaults.
template <typename Config, std::size_t N>
Config readStoredConfig(
    const nlohmann::ordered_json& snapshot, const std::array<NumberField<Config>, N>& fields)
{
    Config config;
    if (!snapshot.is_object()) {
        return config;
    }
    for (const auto& [name, member] : fields) {
        const auto value = finiteField(snapshot, name);
        if (value && *value > 0.0) {
            config.*member = *value;
        }
    }
    if (const auto* debug = findField(snapshot, "debug"); debug != nullptr && debug->is_boolean()) {
        config.debug = debug->get<bool>();
    }
    return config;
}

} // namespace corvanta
