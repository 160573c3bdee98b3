#include "records/ReportQueueFormat.h"

#include "records/JsonDepth.h"
#include "records/ReportPayload.h"

namespace corvanta {

nlohmann::ordered_json readReportQueue(std::string_view text)
{
    if (!withinStoredJsonDepth(text))
        return nlohmann::ordered_json::array();
    auto queue = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
    if (queue.is_discarded() || !queue.is_array())
        return nlohmann::ordered_json::array();
    return queue;
}

std::string writeReportQueue(const nlohmann::ordered_json& queue)
{
    return storedJsonText(queue);
}

} // namespace corvanta
