/*
 * Decodes a 20-byte realtime frame into physical values. The frame holds nine little-endian signed
 * 16-bit words after the header and type bytes, and each group of three is scaled to its unit.
 */
#include "protocol/RealtimeFrameParser.h"

#include "protocol/ProtocolConstants.h"

namespace corvanta {

namespace {

// Assembles the word low byte first, reads it as signed, then maps 32768 to `scale`. Example:
// bytes 00 80 give -32768, which is -16 g for acceleration; bytes 00 40 give 16384, which is 90
// degrees for an angle.
double scaled(std::span<const std::uint8_t> bytes, std::size_t offset, double scale)
{
    const auto raw
        = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8)));
    return static_cast<double>(raw) / 32768.0 * scale;
}

} // namespace

std::optional<ImuFrame> RealtimeFrameParser::parseRealtimeFrame(
    std::span<const std::uint8_t> bytes, double timestamp)
{
    // Any other length or type byte is rejected before any field is read.
    if (bytes.size() != ProtocolConstants::realtimeFrameLength || bytes[0] != ProtocolConstants::frameHeader
        || bytes[1] != ProtocolConstants::realtimeFrameType) {
        return std::nullopt;
    }
    ImuFrame frame;
    frame.accX = scaled(bytes, 2, kAccelerationScale);
    frame.accY = scaled(bytes, 4, kAccelerationScale);
    frame.accZ = scaled(bytes, 6, kAccelerationScale);
    frame.gyroX = scaled(bytes, 8, kAngularRateScale);
    frame.gyroY = scaled(bytes, 10, kAngularRateScale);
    frame.gyroZ = scaled(bytes, 12, kAngularRateScale);
    frame.angleX = scaled(bytes, 14, kAngleScale);
    frame.angleY = scaled(bytes, 16, kAngleScale);
    frame.angleZ = scaled(bytes, 18, kAngleScale);
    frame.timestamp = timestamp;
    return frame;
}

} // namespace corvanta
