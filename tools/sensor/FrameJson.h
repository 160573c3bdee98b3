#pragma once

#include "motion/GameInput.h"
#include "protocol/ImuFrame.h"
#include "protocol/RegisterFrameParser.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <span>
#include <string>

namespace corvanta {

/// JSON objects of the sensor tool's line output, one object per frame. Fields come in a fixed order
/// so that captures can be diffed; callers may append fields before printing.
nlohmann::ordered_json realtimeFrameJson(const ImuFrame& frame, std::span<const std::uint8_t> bytes);
nlohmann::ordered_json registerReplyJson(const RegisterReply& reply, std::span<const std::uint8_t> bytes);
nlohmann::ordered_json gameInputJson(const GameInput& input);

/// The object on one line, numbers in their shortest exact (round-trip) form.
std::string toJsonLine(const nlohmann::ordered_json& object);

} // namespace corvanta
