#pragma once

#include "protocol/RawFrame.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corvanta {

/// Rebuilds whole 20-byte frames from notification chunks of any size.
///
/// A 0x55 followed by 0x61 or 0x71 starts a frame; anything else is skipped one byte at a time so
/// that a genuine header right behind a false one is not lost. There is no checksum to check.
///
/// Allocation: the byte buffer and the list of emitted frames keep their capacity across calls, so in
/// steady state (chunks of a few frames at most) `push` allocates nothing.
class FrameAssembler {
public:
    /// Buffer bound: should more than kMaxBufferedBytes remain after a push, only the newest
    /// kKeptBytesOnOverflow are kept. Cutting frames as above leaves at most 19 bytes behind, so this is
    /// a safety net that keeps memory bounded even if the cutting rules change, not a path data takes.
    static constexpr std::size_t kMaxBufferedBytes = 1024;
    static constexpr std::size_t kKeptBytesOnOverflow = 64;

    /// Appends `chunk` and returns the frames it completed, in arrival order, all stamped with
    /// `timestamp`. The returned view stays valid until the next `push` or `reset`.
    std::span<const RawFrame> push(std::span<const std::uint8_t> chunk, double timestamp);

    /// Discards buffered bytes, e.g. half a frame from an earlier connection.
    void reset();

    /// Bytes waiting for the rest of their frame.
    [[nodiscard]] std::size_t bufferedSize() const { return m_buffer.size(); }

private:
    std::vector<std::uint8_t> m_buffer;
    std::vector<RawFrame> m_frames;
};

} // namespace corvanta
