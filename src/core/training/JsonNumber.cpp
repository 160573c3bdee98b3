/*
 * Converts doubles to stored JSON numbers and reads them back. Writing turns non-finite values
 * into null and exact whole numbers into integers; reading accepts only finite numbers, and field
 * lookups go through findField, which gives nullptr for non-objects and absent keys.
 */
#include "training/JsonNumber.h"

#include <cmath>
#include <cstdint>

namespace corvanta {

nlohmann::ordered_json jsonNumber(double value)
{
    if (!std::isfinite(value)) {
        return nullptr;
    }
    constexpr double kExactIntegerLimit = 9007199254740992.0;
    // Every integer below 2^53 is exact in both a double and int64, so 3.0 is stored as 3 while
    // 2.5 and 1e20 stay floating point.
    if (std::trunc(value) == value && std::fabs(value) < kExactIntegerLimit) {
        return static_cast<std::int64_t>(value);
    }
    return value;
}

nlohmann::ordered_json jsonNumber(const std::optional<double>& value)
{
    return value ? jsonNumber(*value) : nlohmann::ordered_json(nullptr);
}

std::optional<double> finiteNumber(const nlohmann::ordered_json& value)
{
    if (!value.is_number()) {
        return std::nullopt;
    }
    // is_number() also accepts integer JSON values, which get<double>() converts.
    const auto number = value.get<double>();
    if (!std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

const nlohmann::ordered_json* findField(const nlohmann::ordered_json& record, std::string_view name)
{
    if (!record.is_object()) {
        return nullptr;
    }
    // Linear scan of the ordered object; the first key that matches wins.
    for (const auto& [key, value] : record.get_ref<const nlohmann::ordered_json::object_t&>()) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

std::optional<double> finiteField(const nlohmann::ordered_json& record, const char* name)
{
    const nlohmann::ordered_json* field = findField(record, name);
    return field != nullptr ? finiteNumber(*field) : std::nullopt;
}

} // namespace corvanta
