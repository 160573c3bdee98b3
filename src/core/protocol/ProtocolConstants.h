#pragma once

#include <cstddef>
#include <cstdint>

namespace corvanta {

/// Fixed values of the QM-RT57 byte protocol.
struct ProtocolConstants {
    static constexpr std::uint8_t frameHeader = 0x55;
    static constexpr std::uint8_t realtimeFrameType = 0x61;
    static constexpr std::uint8_t registerFrameType = 0x71;
    /// Both frame types share this length; nothing in a frame announces it.
    static constexpr std::size_t realtimeFrameLength = 20;
};

/// Register numbers the application reads or writes.
struct SensorRegister {
    static constexpr std::uint16_t save = 0x00;
    static constexpr std::uint16_t rate = 0x03;
    static constexpr std::uint16_t battery = 0x64;
};

/// Values of the `rate` register.
struct OutputRateCode {
    static constexpr std::uint16_t hz50 = 8;
};

/// A battery percentage at or below this is shown as low.
inline constexpr int lowBatteryPercent = 20;

} // namespace corvanta
