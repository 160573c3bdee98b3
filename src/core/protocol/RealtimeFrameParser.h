#pragma once

#include "protocol/ImuFrame.h"

#include <cstdint>
#include <optional>
#include <span>

namespace corvanta {

/// Decodes realtime motion frames (type 0x61).
class RealtimeFrameParser {
public:
    static constexpr double kAccelerationScale = 16.0; ///< g at raw 32768
    static constexpr double kAngularRateScale = 2000.0; ///< degrees per second at raw 32768
    static constexpr double kAngleScale = 180.0; ///< degrees at raw 32768

    /// Empty unless `bytes` is exactly one realtime frame.
    static std::optional<ImuFrame> parseRealtimeFrame(std::span<const std::uint8_t> bytes, double timestamp);
};

} // namespace corvanta
