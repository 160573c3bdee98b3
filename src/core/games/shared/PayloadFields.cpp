/*
 * Each reader looks the field up through findField or finiteField and falls back to false, an
 * empty string or the caller's value when it gets no usable field.
 */
#include "games/shared/PayloadFields.h"

#include "training/JsonNumber.h"

namespace corvanta {

bool hasNonEmptyText(const nlohmann::ordered_json& payload, const char* name)
{
    const nlohmann::ordered_json* field = findField(payload, name);
    // The type test runs before get_ref, which throws on a non-string, and an empty string counts
    // as absent.
    return field != nullptr && field->is_string() && !field->get_ref<const std::string&>().empty();
}

bool hasFiniteNumber(const nlohmann::ordered_json& payload, const char* name)
{
    return finiteField(payload, name).has_value();
}

std::string textField(const nlohmann::ordered_json& payload, const char* name)
{
    const nlohmann::ordered_json* field = findField(payload, name);
    return field != nullptr && field->is_string() ? field->get<std::string>() : std::string();
}

double numberField(const nlohmann::ordered_json& payload, const char* name, double fallback)
{
    // Any field that finiteField gives no value for yields the fallback, so numberField(p,
    // "speed", 1.0) on a payload without "speed" returns 1.0.
    return finiteField(payload, name).value_or(fallback);
}

} // namespace corvanta
