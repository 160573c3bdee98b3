/*
 * Decodes a register reply frame into the register address and eight 16-bit values, all
 * little-endian. It checks only the length, the header and the type byte.
 */
#include "protocol/RegisterFrameParser.h"

#include "protocol/ProtocolConstants.h"

namespace corvanta {

namespace {

// Unsigned, unlike the realtime parser's words, so register values keep their full 0 to 65535
// range.
std::uint16_t wordAt(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

} // namespace

std::optional<RegisterReply> RegisterFrameParser::parse(std::span<const std::uint8_t> bytes, double timestamp)
{
    if (bytes.size() != ProtocolConstants::realtimeFrameLength || bytes[0] != ProtocolConstants::frameHeader
        || bytes[1] != ProtocolConstants::registerFrameType) {
        return std::nullopt;
    }
    RegisterReply reply;
    reply.registerAddress = wordAt(bytes, 2);
    for (std::size_t i = 0; i < reply.values.size(); ++i) {
        reply.values[i] = wordAt(bytes, 4 + 2 * i);
    }
    // The timestamp is stored as given, because the frame carries none.
    reply.timestamp = timestamp;
    return reply;
}

} // namespace corvanta
