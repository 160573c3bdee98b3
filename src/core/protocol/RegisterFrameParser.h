#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace corvanta {

/// The sensor's answer to a register read (type 0x71).
struct RegisterReply {
    std::uint16_t registerAddress = 0;
    /// values[0] is the register's value; the other words are carried along unread.
    std::array<std::uint16_t, 8> values {};
    double timestamp = 0.0;

    friend bool operator==(const RegisterReply&, const RegisterReply&) = default;
};

/// Decodes register reply frames.
class RegisterFrameParser {
public:
    /// Empty unless `bytes` is exactly one register reply frame.
    static std::optional<RegisterReply> parse(std::span<const std::uint8_t> bytes, double timestamp);
};

} // namespace corvanta
