#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace corvanta {

/// Readers of replay event payloads, shared by the games' event checks and reconstructions.

/// The field is a non-empty string.
bool hasNonEmptyText(const nlohmann::ordered_json& payload, const char* name);
/// The field is a finite number.
bool hasFiniteNumber(const nlohmann::ordered_json& payload, const char* name);
/// The field's text, or an empty one when it is not a string.
std::string textField(const nlohmann::ordered_json& payload, const char* name);
/// The field's finite value, else `fallback`.
double numberField(const nlohmann::ordered_json& payload, const char* name, double fallback);

} // namespace corvanta
