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
    const auto number = value.get<double>();
    if (!std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

std::optional<double> finiteField(const nlohmann::ordered_json& record, const char* name)
{
    if (!record.is_object()) {
        return std::nullopt;
    }
    const auto field = record.find(name);
    return field == record.end() ? std::nullopt : finiteNumber(*field);
}

} // namespace corvanta
