/*
 * Checks FrameAssembler, which cuts a stream of byte chunks into whole 20-byte frames. push adds a
 * chunk to the bytes kept from earlier calls and returns every complete frame in stream order.
 * Each frame carries the timestamp of the chunk that completed it, and a trailing partial frame is
 * kept for the next call. Bytes before a frame start are skipped, and a false 0x55 header costs
 * only its own byte. bufferedSize reports the kept bytes, reset drops them, and kMaxBufferedBytes
 * bounds them.
 */
#include "protocol/FrameAssembler.h"

#include "protocol/FrameEncoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace corvanta {
namespace {

using Bytes = std::vector<std::uint8_t>;

// All raw fields are zero except angleX, which lets tests tell frames apart.
Bytes realtimeFrame(std::int16_t angleX = 0)
{
    const FrameBytes bytes = encodeRealtimeFrame(RealtimeRawValues {.angleX = angleX});
    return {bytes.begin(), bytes.end()};
}

Bytes registerFrame(std::uint16_t address)
{
    // A register reply for the given address with 410 as its first word and zero for the rest.
    const FrameBytes bytes = encodeRegisterReply(address, {410});
    return {bytes.begin(), bytes.end()};
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// Collects the frames from one push into a vector so they can be indexed.
std::vector<RawFrame> pushAll(FrameAssembler& assembler, const Bytes& chunk, double timestamp)
{
    const auto frames = assembler.push(chunk, timestamp);
    return {frames.begin(), frames.end()};
}

Bytes bytesOf(const RawFrame& frame)
{
    return {frame.bytes.begin(), frame.bytes.end()};
}

struct ResyncCase {
    const char* name;
    Bytes chunk;
    Bytes expectedFrame;
    std::size_t expectedRemaining;
};

class FrameAssemblerResync : public ::testing::TestWithParam<ResyncCase> { };

TEST_P(FrameAssemblerResync, FindsTheFrameBehindLeadingBytes)
{
    const ResyncCase& c = GetParam();
    FrameAssembler assembler;
    const auto frames = pushAll(assembler, c.chunk, 5.0);
    ASSERT_EQ(frames.size(), 1U);
    EXPECT_EQ(bytesOf(frames[0]), c.expectedFrame);
    EXPECT_EQ(frames[0].timestamp, 5.0);
    EXPECT_EQ(assembler.bufferedSize(), c.expectedRemaining);
}

// Leading bytes are anything that does not start a frame: plain garbage, a 0x55 followed by a byte
// that is no frame type, or a run of such bytes. A partial frame after the last whole one stays
// buffered, three bytes in the last case.
INSTANTIATE_TEST_SUITE_P(Cases, FrameAssemblerResync,
    ::testing::Values(
        ResyncCase {"GarbageBeforeHeader", concat({{0x00, 0x11}, realtimeFrame(7)}), realtimeFrame(7), 0},
        // A false header directly in front of a real one must cost only its own byte.
        ResyncCase {
            "FalseHeaderThenRealHeader", concat({{0x55, 0x00}, realtimeFrame(7)}), realtimeFrame(7), 0},
        ResyncCase {"HeaderFollowedByHeader", concat({{0x55}, realtimeFrame(7)}), realtimeFrame(7), 0},
        ResyncCase {"RunOfFalseHeaders", concat({{0x55, 0x55, 0x55, 0x12, 0x55}, registerFrame(0x64)}),
            registerFrame(0x64), 0},
        ResyncCase {"TrailingPartialFrameKept", concat({{0x01}, realtimeFrame(7), {0x55, 0x61, 0x01}}),
            realtimeFrame(7), 3}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST(FrameAssembler, SplitFrameCarriesTimestampOfCompletingChunk)
{
    FrameAssembler assembler;
    const Bytes frame = realtimeFrame(1234);
    // Seven bytes pushed at 100.0 give nothing yet and stay buffered; the remaining 13 at 120.5
    // complete the frame.
    EXPECT_TRUE(pushAll(assembler, Bytes(frame.begin(), frame.begin() + 7), 100.0).empty());
    EXPECT_EQ(assembler.bufferedSize(), 7U);
    const auto frames = pushAll(assembler, Bytes(frame.begin() + 7, frame.end()), 120.5);
    ASSERT_EQ(frames.size(), 1U);
    EXPECT_EQ(bytesOf(frames[0]), frame);
    EXPECT_EQ(frames[0].timestamp, 120.5);
    EXPECT_EQ(assembler.bufferedSize(), 0U);
}

TEST(FrameAssembler, ByteByByteDeliveryYieldsEachFrameOnItsLastByte)
{
    FrameAssembler assembler;
    const Bytes stream = concat({{0x55, 0x02}, realtimeFrame(1), {0x99}, registerFrame(3), realtimeFrame(2)});
    std::vector<RawFrame> frames;
    // Byte i is pushed with timestamp i, so a frame's timestamp is the index of its last byte.
    for (std::size_t i = 0; i < stream.size(); ++i) {
        for (const RawFrame& frame : assembler.push(Bytes {stream[i]}, static_cast<double>(i))) {
            frames.push_back(frame);
        }
    }
    // The two leading bytes put the first frame at indices 2 to 21; the stray 0x99 at 22 puts the
    // register frame at 23 to 42 and the last frame at 43 to 62.
    ASSERT_EQ(frames.size(), 3U);
    EXPECT_EQ(bytesOf(frames[0]), realtimeFrame(1));
    EXPECT_EQ(frames[0].timestamp, 21.0);
    EXPECT_EQ(bytesOf(frames[1]), registerFrame(3));
    EXPECT_EQ(frames[1].timestamp, 42.0);
    EXPECT_EQ(bytesOf(frames[2]), realtimeFrame(2));
    EXPECT_EQ(frames[2].timestamp, 62.0);
}

TEST(FrameAssembler, SeveralFramesInOneChunkShareItsTimestampInOrder)
{
    FrameAssembler assembler;
    const auto frames
        = pushAll(assembler, concat({realtimeFrame(1), registerFrame(0x64), realtimeFrame(2)}), 9.0);
    ASSERT_EQ(frames.size(), 3U);
    EXPECT_EQ(bytesOf(frames[0]), realtimeFrame(1));
    EXPECT_EQ(bytesOf(frames[1]), registerFrame(0x64));
    EXPECT_EQ(bytesOf(frames[2]), realtimeFrame(2));
    for (const RawFrame& frame : frames) {
        EXPECT_EQ(frame.timestamp, 9.0);
    }
}

TEST(FrameAssembler, SingleByteWaitsForMore)
{
    // A single byte stays buffered whatever its value, even 0x00.
    for (const std::uint8_t lone : {std::uint8_t {0x55}, std::uint8_t {0x61}, std::uint8_t {0x00}}) {
        FrameAssembler assembler;
        EXPECT_TRUE(pushAll(assembler, Bytes {lone}, 1.0).empty());
        EXPECT_EQ(assembler.bufferedSize(), 1U) << int {lone};
    }
    // The kept header byte then joins the rest of its frame.
    FrameAssembler assembler;
    const Bytes frame = realtimeFrame(5);
    pushAll(assembler, Bytes {frame[0]}, 1.0);
    const auto frames = pushAll(assembler, Bytes(frame.begin() + 1, frame.end()), 2.0);
    ASSERT_EQ(frames.size(), 1U);
    EXPECT_EQ(bytesOf(frames[0]), frame);
}

TEST(FrameAssembler, ChunkWithoutHeaderEmptiesTheBuffer)
{
    FrameAssembler assembler;
    pushAll(assembler, Bytes {0x00}, 1.0);
    // 300 bytes without any 0x55 clear the buffer, including the byte kept before.
    EXPECT_TRUE(pushAll(assembler, Bytes(300, 0xAB), 2.0).empty());
    EXPECT_EQ(assembler.bufferedSize(), 0U);
}

TEST(FrameAssembler, ResetDiscardsHalfAFrame)
{
    FrameAssembler assembler;
    const Bytes frame = realtimeFrame(5);
    // The first 12 bytes are buffered and reset drops them, so the last 8 bytes alone form no
    // frame; a whole frame pushed afterwards still decodes.
    pushAll(assembler, Bytes(frame.begin(), frame.begin() + 12), 1.0);
    assembler.reset();
    EXPECT_EQ(assembler.bufferedSize(), 0U);
    EXPECT_TRUE(pushAll(assembler, Bytes(frame.begin() + 12, frame.end()), 2.0).empty());
    const auto frames = pushAll(assembler, frame, 3.0);
    ASSERT_EQ(frames.size(), 1U);
    EXPECT_EQ(bytesOf(frames[0]), frame);
}

TEST(FrameAssembler, EmptyChunkChangesNothing)
{
    FrameAssembler assembler;
    // The three bytes at the start of a realtime frame stay buffered across an empty push.
    pushAll(assembler, Bytes {0x55, 0x61, 0x00}, 1.0);
    EXPECT_TRUE(pushAll(assembler, Bytes {}, 2.0).empty());
    EXPECT_EQ(assembler.bufferedSize(), 3U);
}

TEST(FrameAssembler, LargeChunksStayBounded)
{
    // Many headers, each followed by a byte that is no frame type: every one is skipped singly and
    // nothing may pile up beyond the buffer bound.
    Bytes noise;
    // 10000 bytes in which each 0x55 is followed by 0x55 or 0x60, so no header ever completes.
    for (int i = 0; i < 5000; ++i) {
        noise.push_back(0x55);
        noise.push_back(static_cast<std::uint8_t>(i % 2 == 0 ? 0x55 : 0x60));
    }
    FrameAssembler assembler;
    EXPECT_TRUE(pushAll(assembler, noise, 1.0).empty());
    EXPECT_LE(assembler.bufferedSize(), FrameAssembler::kMaxBufferedBytes);

    // A huge chunk of genuine frames is cut completely, whatever its size.
    Bytes many;
    for (int i = 0; i < 200; ++i) {
        const Bytes frame = realtimeFrame(static_cast<std::int16_t>(i));
        many.insert(many.end(), frame.begin(), frame.end());
    }
    // After the 200 frames, the trailing 0x55 is the only byte left buffered, and noise kept from
    // the first push hides none of the frames.
    many.push_back(0x55);
    const auto frames = pushAll(assembler, many, 2.0);
    ASSERT_EQ(frames.size(), 200U);
    EXPECT_EQ(bytesOf(frames[199]), realtimeFrame(199));
    EXPECT_EQ(assembler.bufferedSize(), 1U);
}

} // namespace
} // namespace corvanta
