/*
 * Cuts fixed-length frames out of a byte stream that arrives in chunks of any size. push appends
 * each chunk to a buffer kept across calls. It then scans for a header byte followed by a known
 * type, copies each complete frame into m_frames, and keeps any incomplete tail for the next call.
 * reset drops both.
 */
#include "protocol/FrameAssembler.h"

#include <algorithm>
#include <iterator>

namespace corvanta {

namespace {

bool isFrameType(std::uint8_t type)
{
    return type == ProtocolConstants::realtimeFrameType || type == ProtocolConstants::registerFrameType;
}

} // namespace

std::span<const RawFrame> FrameAssembler::push(std::span<const std::uint8_t> chunk, double timestamp)
{
    constexpr std::size_t kFrameLength = ProtocolConstants::realtimeFrameLength;
    // Clearing here is what ends the validity of the view returned by the previous push.
    m_frames.clear();
    m_buffer.insert(m_buffer.end(), chunk.begin(), chunk.end());

    // Consumed bytes are dropped once at the end rather than frame by frame, so a chunk carrying many
    // frames or a long run of garbage costs linear time.
    std::size_t start = 0;
    const std::size_t size = m_buffer.size();
    // Each pass needs both a header byte and a type byte; a lone trailing header stays buffered
    // for the next chunk.
    while (size - start >= 2) {
        const auto from = m_buffer.begin() + static_cast<std::ptrdiff_t>(start);
        const auto header = std::find(from, m_buffer.end(), ProtocolConstants::frameHeader);
        if (header == m_buffer.end()) {
            start = size;
            break;
        }
        start = static_cast<std::size_t>(std::distance(m_buffer.begin(), header));
        if (size - start < 2) {
            break;
        }
        // Advancing by one byte rather than two lets a header at start + 1 still be found.
        if (!isFrameType(m_buffer[start + 1])) {
            ++start;
            continue;
        }
        // A valid header with too few bytes after it waits in the buffer; for example, 12 bytes of
        // a frame stay until 8 more arrive.
        if (size - start < kFrameLength) {
            break;
        }
        RawFrame& frame = m_frames.emplace_back();
        std::copy_n(m_buffer.begin() + static_cast<std::ptrdiff_t>(start), kFrameLength, frame.bytes.begin());
        frame.timestamp = timestamp;
        start += kFrameLength;
    }
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(start));

    if (m_buffer.size() > kMaxBufferedBytes) {
        m_buffer.erase(m_buffer.begin(), m_buffer.end() - static_cast<std::ptrdiff_t>(kKeptBytesOnOverflow));
    }
    return m_frames;
}

void FrameAssembler::reset()
{
    m_buffer.clear();
    m_frames.clear();
}

} // namespace corvanta
