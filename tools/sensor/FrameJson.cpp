/*
 * Builds the ordered JSON objects printed by the sensor tools: one for a realtime IMU frame, one
 * for a register reply and one for the mapper's game input. Each object keeps its keys in
 * insertion order, and the frame objects end with the raw bytes as hex text.
 */
#include "FrameJson.h"

#include "protocol/HexText.h"

namespace corvanta {

nlohmann::ordered_json realtimeFrameJson(const ImuFrame& frame, std::span<const std::uint8_t> bytes)
{
    return nlohmann::ordered_json {
        {"type", "realtime"},
        {"timestamp", frame.timestamp},
        {"accX", frame.accX},
        {"accY", frame.accY},
        {"accZ", frame.accZ},
        {"gyroX", frame.gyroX},
        {"gyroY", frame.gyroY},
        {"gyroZ", frame.gyroZ},
        {"angleX", frame.angleX},
        {"angleY", frame.angleY},
        {"angleZ", frame.angleZ},
        {"hex", toHexText(bytes)},
    };
}

nlohmann::ordered_json registerReplyJson(const RegisterReply& reply, std::span<const std::uint8_t> bytes)
{
    return nlohmann::ordered_json {
        {"type", "register"},
        {"timestamp", reply.timestamp},
        {"registerAddress", reply.registerAddress},
        {"values", reply.values},
        {"hex", toHexText(bytes)},
    };
}

nlohmann::ordered_json gameInputJson(const GameInput& input)
{
    return nlohmann::ordered_json {
        {"x", input.x},
        {"y", input.y},
        {"connected", input.connected},
        {"calibrated", input.calibrated},
        {"timestamp", input.timestamp},
    };
}

std::string toJsonLine(const nlohmann::ordered_json& object)
{
    // dump() without an indent writes no newlines and escapes control characters inside strings,
    // so each object stays on one output line.
    return object.dump();
}

} // namespace corvanta
