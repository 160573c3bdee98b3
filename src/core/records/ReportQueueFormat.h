#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace corvanta {

/// The stored report queue: the JSON text of the list of payloads, oldest first.
///
/// Reading accepts any text and never throws: text that is not JSON, JSON that is not a list, and text
/// nested deeper than stored JSON may be all read as an empty queue (the next submission then replaces it).
nlohmann::ordered_json readReportQueue(std::string_view text);

/// The text written back for `queue` (a list).
std::string writeReportQueue(const nlohmann::ordered_json& queue);

} // namespace corvanta
