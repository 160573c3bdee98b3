#pragma once

#include "protocol/ImuFrame.h"
#include "protocol/RawFrame.h"

#include <array>
#include <cstdint>

namespace corvanta {

/// The nine int16 fields of a realtime frame as they travel, in wire order.
struct RealtimeRawValues {
    std::int16_t accX = 0;
    std::int16_t accY = 0;
    std::int16_t accZ = 0;
    std::int16_t gyroX = 0;
    std::int16_t gyroY = 0;
    std::int16_t gyroZ = 0;
    std::int16_t angleX = 0;
    std::int16_t angleY = 0;
    std::int16_t angleZ = 0;
};

/// Builds the frames the sensor sends: the inverse of the parsers, for the virtual sensor and tests.
FrameBytes encodeRealtimeFrame(const RealtimeRawValues& raw);

/// Physical values are rounded to the nearest raw step and saturate at the int16 limits (+16 g,
/// +2000 deg/s and +180 deg are not representable and become 32767). NaN encodes as 0. The timestamp
/// is not part of the frame.
FrameBytes encodeRealtimeFrame(const ImuFrame& frame);

FrameBytes encodeRegisterReply(std::uint16_t registerAddress, const std::array<std::uint16_t, 8>& values);

} // namespace corvanta
