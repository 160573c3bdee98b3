#pragma once

#include "protocol/ProtocolConstants.h"

#include <array>
#include <cstdint>

namespace corvanta {

using FrameBytes = std::array<std::uint8_t, ProtocolConstants::realtimeFrameLength>;

/// One whole frame cut out of the notification stream, not yet decoded.
/// The bytes are held by value so that a frame costs no heap allocation.
struct RawFrame {
    FrameBytes bytes {};
    /// Receive time in milliseconds of the chunk that completed the frame.
    double timestamp = 0.0;

    friend bool operator==(const RawFrame&, const RawFrame&) = default;
};

} // namespace corvanta
