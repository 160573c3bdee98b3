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

} // namespace corvanta
