#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace corvanta {

/// A number as stored: integral values become JSON integers (written without ".0", as the stored data
/// of other platforms has them), others stay floating point; non-finite values become null, the only
/// form JSON has for them.
nlohmann::ordered_json jsonNumber(double value);
nlohmann::ordered_json jsonNumber(const std::optional<double>& value);

/// The field `name` of a record, or nullptr when `record` is not a record or lacks it. Returning a
/// pointer (rather than dereferencing a found iterator) keeps optimised builds free of null-dereference
/// warnings inside the JSON library.
const nlohmann::ordered_json* findField(const nlohmann::ordered_json& record, std::string_view name);

/// The value of a finite JSON number, else nullopt (booleans are not numbers).
std::optional<double> finiteNumber(const nlohmann::ordered_json& value);
/// finiteNumber() of `record[name]`; nullopt when `record` is not a record or lacks the field.
std::optional<double> finiteField(const nlohmann::ordered_json& record, const char* name);

} // namespace corvanta
