// Fuzz target for the stored training report queue: any text under "corvanta.training.report.queue.v1"
// is read as a list of payloads (anything unreadable as an empty queue, which the next report replaces).
//
// Besides crashes it checks that the queue read is always a list and that writing it back and reading
// it again keeps every payload, so a damaged queue never costs the reports that could be read.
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
    return 0;
}
