// Fuzz target for the stored training report queue: any text under "corvanta.training.report.queue.v1"
// is read as a list of payloads (anything unreadable as an empty queue, which the next report replaces).
//
// Besides crashes it checks that the queue read is always a list and that writing it back and reading
// it again keeps every payload, so a damaged queue never costs the reports that could be read, and that
// appending a report to the stored text keeps every report read before and adds the new one last.
#include "FuzzCheck.h"
#include "records/ReportQueueFormat.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using corvanta::fuzz::require;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto queue = corvanta::readReportQueue(text);
    require(queue.is_array(), "the queue is a list");
    const auto reread = corvanta::readReportQueue(corvanta::writeReportQueue(queue));
    require(reread == queue, "a written queue reads back as it was");
    auto stored = corvanta::readReportQueueText(text);
    require(stored.length == queue.size(), "the stored text counts the reports read");
    const nlohmann::ordered_json payload = {{"recordId", "fuzz"}};
    corvanta::appendToReportQueue(stored, payload);
    auto extended = queue;
    extended.push_back(payload);
    require(corvanta::readReportQueue(stored.text) == extended, "an appended report joins the reports read");
    return 0;
}
