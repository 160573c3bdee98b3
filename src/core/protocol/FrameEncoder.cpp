/*
 * Builds wire frames from values: realtime frames from raw int16 fields or from physical ImuFrame
 * values, and register replies. Each frame is the header byte, a type byte, then little-endian
 * 16-bit words. The physical overload converts each value with the parser's scales, so parsing the
 * result gives back the value to within one raw step.
 */
#include "protocol/FrameEncoder.h"

#include "protocol/ProtocolConstants.h"
#include "protocol/RealtimeFrameParser.h"

#include <cmath>
#include <limits>

namespace corvanta {

namespace {

// Little-endian: 0x1234 at offset 2 writes 0x34, then 0x12 at offset 3.
void putWord(FrameBytes& bytes, std::size_t offset, std::uint16_t word)
{
    bytes[offset] = static_cast<std::uint8_t>(word & 0xFFU);
    bytes[offset + 1] = static_cast<std::uint8_t>(word >> 8);
}

// The cast to uint16 keeps the two's-complement bit pattern, so -1 is written as FF FF.
void putSigned(FrameBytes& bytes, std::size_t offset, std::int16_t value)
{
    putWord(bytes, offset, static_cast<std::uint16_t>(value));
}

// The inverse of the parser's raw / 32768 * scale. Example: 1 g with scale 16 gives round(1 / 16 *
// 32768) = 2048, while 16 g gives 32768, which exceeds the int16 maximum and saturates to 32767.
// Infinities saturate the same way through the comparisons; only NaN needs its own case, because
// it compares false with both limits.
std::int16_t toRaw(double value, double scale)
{
    if (std::isnan(value)) {
        return 0;
    }
    const double raw = std::round(value / scale * 32768.0);
    constexpr double kMin = std::numeric_limits<std::int16_t>::min();
    constexpr double kMax = std::numeric_limits<std::int16_t>::max();
    if (raw <= kMin) {
        return std::numeric_limits<std::int16_t>::min();
    }
    if (raw >= kMax) {
        return std::numeric_limits<std::int16_t>::max();
    }
    return static_cast<std::int16_t>(raw);
}

} // namespace

FrameBytes encodeRealtimeFrame(const RealtimeRawValues& raw)
{
    FrameBytes bytes {};
    bytes[0] = ProtocolConstants::frameHeader;
    bytes[1] = ProtocolConstants::realtimeFrameType;
    putSigned(bytes, 2, raw.accX);
    putSigned(bytes, 4, raw.accY);
    putSigned(bytes, 6, raw.accZ);
    putSigned(bytes, 8, raw.gyroX);
    putSigned(bytes, 10, raw.gyroY);
    putSigned(bytes, 12, raw.gyroZ);
    putSigned(bytes, 14, raw.angleX);
    putSigned(bytes, 16, raw.angleY);
    putSigned(bytes, 18, raw.angleZ);
    return bytes;
}

FrameBytes encodeRealtimeFrame(const ImuFrame& frame)
{
    constexpr double kAcc = RealtimeFrameParser::kAccelerationScale;
    constexpr double kGyro = RealtimeFrameParser::kAngularRateScale;
    constexpr double kAngle = RealtimeFrameParser::kAngleScale;
    return encodeRealtimeFrame(RealtimeRawValues {
        .accX = toRaw(frame.accX, kAcc),
        .accY = toRaw(frame.accY, kAcc),
        .accZ = toRaw(frame.accZ, kAcc),
        .gyroX = toRaw(frame.gyroX, kGyro),
        .gyroY = toRaw(frame.gyroY, kGyro),
        .gyroZ = toRaw(frame.gyroZ, kGyro),
        .angleX = toRaw(frame.angleX, kAngle),
        .angleY = toRaw(frame.angleY, kAngle),
        .angleZ = toRaw(frame.angleZ, kAngle),
    });
}

// Writes the address, then the eight values at offsets 4 to 18, filling all 20 bytes.
FrameBytes encodeRegisterReply(std::uint16_t registerAddress, const std::array<std::uint16_t, 8>& values)
{
    FrameBytes bytes {};
    bytes[0] = ProtocolConstants::frameHeader;
    bytes[1] = ProtocolConstants::registerFrameType;
    putWord(bytes, 2, registerAddress);
    for (std::size_t i = 0; i < values.size(); ++i) {
        putWord(bytes, 4 + 2 * i, values[i]);
    }
    return bytes;
}

} // namespace corvanta
