/*
 * Reads and writes the stored report queue and appends new payloads by splicing text instead of
 * parsing again. readReportQueueText parses once to check and count the list, then keeps the
 * original text up to its closing bracket. appendTextToReportQueue relies on that text ending in
 * ']' whenever length is above 0.
 */
#include "records/ReportQueueFormat.h"

#include "json/BoundedJson.h"
#include "records/ReportPayload.h"

namespace corvanta {

nlohmann::ordered_json readReportQueue(std::string_view text)
{
    auto queue = parseBoundedJson<nlohmann::ordered_json>(text);
    if (queue.is_discarded() || !queue.is_array())
        return nlohmann::ordered_json::array();
    return queue;
}

std::string writeReportQueue(const nlohmann::ordered_json& queue)
{
    return storedJsonText(queue);
}

ReportQueueText readReportQueueText(std::string_view text)
{
    const auto queue = readReportQueue(text);
    // An empty list, or unreadable text, falls back to the default "[]" with length 0.
    if (queue.empty())
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    // A list always ends in its bracket; the check keeps the splice safe against any parser leniency.
    if (last == std::string_view::npos || text[last] != ']')
        return {writeReportQueue(queue), queue.size()};
    // Trailing white space is cut off, so the text ends in ']' for the next append's pop_back.
    return {std::string(text.substr(0, last + 1)), queue.size()};
}

void appendToReportQueue(ReportQueueText& queue, const nlohmann::ordered_json& payload)
{
    appendTextToReportQueue(queue, storedJsonText(payload));
}

void appendTextToReportQueue(ReportQueueText& queue, std::string_view item)
{
    if (queue.length == 0) {
        // For example, the first item {"a":1} gives [{"a":1}].
        queue.text.assign(1, '[').append(item).append(1, ']');
    } else {
        // This drops the closing ']' before the comma, the item and a new bracket are appended.
        queue.text.pop_back();
        queue.text.reserve(queue.text.size() + item.size() + 2);
        queue.text.append(1, ',').append(item).append(1, ']');
    }
    ++queue.length;
}

} // namespace corvanta
