// Fuzz target for the sensor byte path: notification chunks of any content and size go through the
// frame assembler, every emitted frame through both parsers.
//
// Input layout: a sequence of records, each a length byte L followed by L chunk bytes (fewer at the
// end of the input). L = 255 resets the assembler instead, as a new connection does.
//
// Besides crashes it checks the assembler's promises: every frame is 20 bytes starting 55 61 or 55 71,
// exactly one parser accepts it, the buffer holds at most 1024 bytes after a push, and the frames
// equal those of a plain reference implementation that erases consumed bytes one step at a time.
#include "FuzzCheck.h"
#include "protocol/FrameAssembler.h"
#include "protocol/RealtimeFrameParser.h"
#include "protocol/RegisterFrameParser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

constexpr std::uint8_t kResetMarker = 0xFF;

using corvanta::fuzz::require;

/// The assembly rules written as directly as possible, for comparison only.
class ReferenceAssembler {
public:
    std::vector<corvanta::FrameBytes> push(std::span<const std::uint8_t> chunk)
    {
        std::vector<corvanta::FrameBytes> frames;
        m_buffer.insert(m_buffer.end(), chunk.begin(), chunk.end());
        while (m_buffer.size() >= 2) {
            const auto header = std::find(m_buffer.begin(), m_buffer.end(), std::uint8_t {0x55});
            if (header == m_buffer.end()) {
                m_buffer.clear();
                break;
            }
            m_buffer.erase(m_buffer.begin(), header);
            if (m_buffer.size() < 2) {
                break;
            }
            if (m_buffer[1] != 0x61 && m_buffer[1] != 0x71) {
                m_buffer.erase(m_buffer.begin());
                continue;
            }
            if (m_buffer.size() < 20) {
                break;
            }
            corvanta::FrameBytes frame {};
            std::copy_n(m_buffer.begin(), 20, frame.begin());
            frames.push_back(frame);
            m_buffer.erase(m_buffer.begin(), m_buffer.begin() + 20);
        }
        if (m_buffer.size() > 1024) {
            m_buffer.erase(m_buffer.begin(), m_buffer.end() - 64);
        }
        return frames;
    }

    void reset() { m_buffer.clear(); }
    [[nodiscard]] std::size_t size() const { return m_buffer.size(); }

private:
    std::vector<std::uint8_t> m_buffer;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    corvanta::FrameAssembler assembler;
    ReferenceAssembler reference;
    double timestamp = 0.0;

    std::size_t pos = 0;
    while (pos < input.size()) {
        const std::uint8_t length = input[pos++];
        if (length == kResetMarker) {
            assembler.reset();
            reference.reset();
            require(assembler.bufferedSize() == 0, "reset leaves bytes behind");
            continue;
        }
        const std::span<const std::uint8_t> chunk
            = input.subspan(pos, std::min<std::size_t>(length, input.size() - pos));
        pos += chunk.size();
        timestamp += 1.0;

        const std::span<const corvanta::RawFrame> frames = assembler.push(chunk, timestamp);
        const std::vector<corvanta::FrameBytes> expected = reference.push(chunk);
        require(assembler.bufferedSize() <= corvanta::FrameAssembler::kMaxBufferedBytes, "buffer over bound");
        require(assembler.bufferedSize() == reference.size(), "buffer differs from reference");
        require(frames.size() == expected.size(), "frame count differs from reference");
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const corvanta::RawFrame& frame = frames[i];
            require(frame.bytes == expected[i], "frame differs from reference");
            require(frame.timestamp == timestamp, "frame not stamped with its chunk's time");
            require(frame.bytes[0] == 0x55 && (frame.bytes[1] == 0x61 || frame.bytes[1] == 0x71),
                "frame does not begin with a header");
            const bool realtime
                = corvanta::RealtimeFrameParser::parseRealtimeFrame(frame.bytes, timestamp).has_value();
            const bool reply = corvanta::RegisterFrameParser::parse(frame.bytes, timestamp).has_value();
            require(realtime != reply, "not exactly one parser accepts the frame");
        }
        // The parsers also meet raw chunks of any length, as a caller without the assembler would pass.
        corvanta::RealtimeFrameParser::parseRealtimeFrame(chunk, timestamp);
        corvanta::RegisterFrameParser::parse(chunk, timestamp);
    }
    return 0;
}
