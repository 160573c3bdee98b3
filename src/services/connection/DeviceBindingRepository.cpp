/*
 * Keeps the one remembered sensor binding as JSON text under a single fixed key in the key-value
 * store: load reads and parses it, save serializes and writes it, clear deletes it. Parsing
 * accepts only an object whose fields have the expected types. Any other record, and a missing
 * key, reads as no binding rather than as a partial binding.
 */
#include "connection/DeviceBindingRepository.h"

#include "json/BoundedJson.h"
#include "storage/KeyValueStore.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>

namespace corvanta {

namespace {

// This is 2^53. Up to this magnitude every whole number is exact in a double, so the cast to int64
// in serialize neither loses digits nor overflows.
constexpr double kMaxExactInteger = 9007199254740992.0;

QString textOf(const nlohmann::json& value)
{
    // Callers check is_string first, because get<std::string> throws on any other JSON type.
    return QString::fromStdString(value.get<std::string>());
}

} // namespace

DeviceBindingRepository::DeviceBindingRepository(KeyValueStore& store)
    : m_store(store)
{
}

std::optional<DeviceBinding> DeviceBindingRepository::load()
{
    const std::optional<QString> stored = m_store.get(QString::fromLatin1(kStorageKey));
    // A missing key returns early, so parse only ever sees text that was actually stored.
    if (!stored)
        return std::nullopt;
    return parse(*stored);
}

void DeviceBindingRepository::save(const DeviceBinding& binding)
{
    m_store.set(QString::fromLatin1(kStorageKey), serialize(binding));
}

void DeviceBindingRepository::clear()
{
    m_store.remove(QString::fromLatin1(kStorageKey));
}

std::optional<DeviceBinding> DeviceBindingRepository::parse(const QString& jsonText)
{
    // Arrays, numbers and any other non-object results are rejected on the next line.
    const nlohmann::json value = parseBoundedJson(jsonText.toStdString());
    if (!value.is_object())
        return std::nullopt;
    const auto deviceId = value.find("deviceId");
    const auto name = value.find("name");
    const auto updatedAt = value.find("updatedAt");
    const auto address = value.find("address");
    // The address may be left out, but one that is present and not text, including null, rejects
    // the whole record.
    if (deviceId == value.end() || !deviceId->is_string() || name == value.end() || !name->is_string()
        || updatedAt == value.end() || !updatedAt->is_number()
        || (address != value.end() && !address->is_string()))
        return std::nullopt;

    DeviceBinding binding;
    binding.deviceId = textOf(*deviceId);
    binding.name = textOf(*name);
    // get<double> accepts both integer and floating JSON numbers, so the integers written by
    // serialize read back unchanged.
    binding.updatedAt = updatedAt->get<double>();
    if (address != value.end())
        binding.address = textOf(*address);
    return binding;
}

QString DeviceBindingRepository::serialize(const DeviceBinding& binding)
{
    // ordered_json keeps insertion order, so the text always lists deviceId, address (when set),
    // name and updatedAt in that order.
    nlohmann::ordered_json value;
    value["deviceId"] = binding.deviceId.toStdString();
    if (binding.address)
        value["address"] = binding.address->toStdString();
    value["name"] = binding.name.toStdString();
    // Wall-clock milliseconds are whole numbers; write them as integers rather than "1.7e12"-style floats.
    if (std::trunc(binding.updatedAt) == binding.updatedAt && std::abs(binding.updatedAt) < kMaxExactInteger)
        value["updatedAt"] = static_cast<std::int64_t>(binding.updatedAt);
    else
        value["updatedAt"] = binding.updatedAt;
    // For example, 1700000000000.0 is written as 1700000000000, while 12.5 stays a floating
    // number.
    return QString::fromStdString(value.dump());
}

} // namespace corvanta
