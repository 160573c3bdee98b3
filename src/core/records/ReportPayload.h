#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace corvanta {

/// JSON text of a stored value: compact, and invalid UTF-8 in texts replaced instead of throwing, so a
/// damaged text inside a result can never make saving or reporting fail.
std::string storedJsonText(const nlohmann::ordered_json& value);

/// The report's `statistics`: per own field of the result, in field order, numbers, texts and null as
/// they are, records (not lists) as their JSON text; lists and booleans left out. A result that is not a
/// record gives an empty record.
nlohmann::ordered_json flattenStatistics(const nlohmann::ordered_json& result);

/// The flat report of a training record (`recordId`, `schemaVersion`, `gameId`, `gameName`,
/// `completedAt`, `device`, `statistics`, `clientVersion`, `uploadedAt`). The device fields default to
/// empty texts and an empty list when the record has no device.
nlohmann::ordered_json buildReportPayload(
    const nlohmann::ordered_json& record, const std::string& clientVersion, std::int64_t uploadedAtMs);

} // namespace corvanta
