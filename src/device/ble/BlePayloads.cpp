/*
 * Converts the bridge's scan result, state and data payloads into ordered JSON objects, so the
 * keys keep the insertion order written here.
 */
#include "ble/BlePayloads.h"

namespace corvanta {

nlohmann::ordered_json toJson(const BleDeviceInfo& info)
{
    return {{"id", info.id.toStdString()}, {"name", info.name.toStdString()},
        {"address", info.address.toStdString()}};
}

nlohmann::ordered_json toJson(const BleStatePayload& payload)
{
    nlohmann::ordered_json json;
    json["state"] = payload.state.toStdString();
    // An absent message still yields the key with a JSON null, so both keys are always present.
    json["message"] = payload.message ? nlohmann::ordered_json(payload.message->toStdString()) : nullptr;
    return json;
}

nlohmann::ordered_json toJson(const BleDataPayload& payload)
{
    nlohmann::ordered_json json;
    // The byte vector becomes a JSON array of numbers, one per received byte.
    json["data"] = payload.data;
    json["timestampMs"] = payload.timestampMs;
    return json;
}

} // namespace corvanta
