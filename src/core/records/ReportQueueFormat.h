#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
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

/// The stored queue as text, with the number of payloads it holds.
///
/// The queue grows with every session ever trained: parsing the whole list and serialising it again for
/// each new report costs far more than the report itself, so a submission splices the new payload's text
/// in before the closing bracket instead. The text stays exactly what writeReportQueue() would write for
/// the longer list when it was written that way.
struct ReportQueueText {
    std::string text = "[]";
    std::size_t length = 0;
};

/// Reads stored text once: a list keeps its text (brought into the written form when anything follows
/// its closing bracket), anything else reads as an empty queue, as readReportQueue() does.
ReportQueueText readReportQueueText(std::string_view text);

/// Appends one payload at the end of the queue, without reading the payloads already in it.
void appendToReportQueue(ReportQueueText& queue, const nlohmann::ordered_json& payload);
/// The same with the payload's stored text (storedJsonText()) already at hand.
void appendTextToReportQueue(ReportQueueText& queue, std::string_view item);

} // namespace corvanta
