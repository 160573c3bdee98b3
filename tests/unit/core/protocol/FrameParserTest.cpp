/*
 * Checks the two frame parsers and the encoder against each other and against two worked 20-byte
 * frames. RealtimeFrameParser turns a realtime frame into an ImuFrame by scaling nine signed
 * 16-bit raw values: full scale over 32768 steps is 16 for acceleration, 2000 for gyro and 180 for
 * angles. RegisterFrameParser reads a register address and eight unsigned 16-bit words. Both
 * reject any input that is not exactly 20 bytes of their own frame kind. The encoder builds frames
 * from raw or physical values, rounding and saturating the physical ones.
 */
#include "protocol/FrameEncoder.h"
#include "protocol/RealtimeFrameParser.h"
#include "protocol/RegisterFrameParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace corvanta {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The frame as the sensor sends it for accX 1 g, angleX 22.5 deg and angleY -22.5 deg.
const Bytes kWorkedRealtimeFrame {0x55, 0x61, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x10, 0x00, 0xF0, 0x00, 0x00};
// Battery register reply with raw value 410.
const Bytes kWorkedRegisterReply {0x55, 0x71, 0x64, 0x00, 0x9A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

TEST(RealtimeFrameParser, DecodesWorkedFrame)
{
    // The timestamp passes through unchanged; 22.5 deg corresponds to 22.5 × 32768 / 180 = 4096
    // raw steps.
    const auto frame = RealtimeFrameParser::parseRealtimeFrame(kWorkedRealtimeFrame, 1234.5);
    ASSERT_TRUE(frame);
    ImuFrame expected;
    expected.accX = 1.0;
    expected.angleX = 22.5;
    expected.angleY = -22.5;
    expected.timestamp = 1234.5;
    EXPECT_EQ(*frame, expected);
}

TEST(RealtimeFrameParser, ScalesEveryFieldAtTheInt16Limits)
{
    // -32768 maps exactly to minus full scale, while 32767 stays one step short of plus full
    // scale, so even the largest raw angle stays below 180.
    const FrameBytes lowest = encodeRealtimeFrame(
        RealtimeRawValues {-32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768, -32768});
    const auto low = RealtimeFrameParser::parseRealtimeFrame(lowest, 0.0);
    ASSERT_TRUE(low);
    EXPECT_EQ(low->accX, -16.0);
    EXPECT_EQ(low->accY, -16.0);
    EXPECT_EQ(low->accZ, -16.0);
    EXPECT_EQ(low->gyroX, -2000.0);
    EXPECT_EQ(low->gyroY, -2000.0);
    EXPECT_EQ(low->gyroZ, -2000.0);
    EXPECT_EQ(low->angleX, -180.0);
    EXPECT_EQ(low->angleY, -180.0);
    EXPECT_EQ(low->angleZ, -180.0);

    const FrameBytes highest = encodeRealtimeFrame(
        RealtimeRawValues {32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767});
    const auto high = RealtimeFrameParser::parseRealtimeFrame(highest, 0.0);
    ASSERT_TRUE(high);
    EXPECT_DOUBLE_EQ(high->accZ, 16.0 * 32767.0 / 32768.0);
    EXPECT_DOUBLE_EQ(high->gyroY, 2000.0 * 32767.0 / 32768.0);
    EXPECT_DOUBLE_EQ(high->angleX, 180.0 * 32767.0 / 32768.0);
    EXPECT_LT(high->angleX, 180.0);
}

TEST(RealtimeFrameParser, FieldsComeFromTheirOwnOffsets)
{
    // Each field gets its own raw value, so a swapped offset shows up as a wrong multiple of the
    // step.
    const FrameBytes bytes = encodeRealtimeFrame(RealtimeRawValues {1, 2, 3, 4, 5, 6, 7, 8, 9});
    const auto frame = RealtimeFrameParser::parseRealtimeFrame(bytes, 0.0);
    ASSERT_TRUE(frame);
    const double acc = 16.0 / 32768.0;
    const double gyro = 2000.0 / 32768.0;
    const double angle = 180.0 / 32768.0;
    EXPECT_DOUBLE_EQ(frame->accX, 1 * acc);
    EXPECT_DOUBLE_EQ(frame->accY, 2 * acc);
    EXPECT_DOUBLE_EQ(frame->accZ, 3 * acc);
    EXPECT_DOUBLE_EQ(frame->gyroX, 4 * gyro);
    EXPECT_DOUBLE_EQ(frame->gyroY, 5 * gyro);
    EXPECT_DOUBLE_EQ(frame->gyroZ, 6 * gyro);
    EXPECT_DOUBLE_EQ(frame->angleX, 7 * angle);
    EXPECT_DOUBLE_EQ(frame->angleY, 8 * angle);
    EXPECT_DOUBLE_EQ(frame->angleZ, 9 * angle);
}

TEST(RegisterFrameParser, DecodesWorkedReply)
{
    const auto reply = RegisterFrameParser::parse(kWorkedRegisterReply, 77.0);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->registerAddress, 0x64);
    EXPECT_EQ(reply->values, (std::array<std::uint16_t, 8> {410, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(reply->timestamp, 77.0);
}

TEST(RegisterFrameParser, ReadsAllWordsUnsigned)
{
    // 0xFFFF and 0x8000 must come back as 65535 and 32768, not as negative numbers, and the
    // address uses all 16 bits.
    const std::array<std::uint16_t, 8> values {0xFFFF, 1, 0x8000, 3, 4, 5, 6, 0x1234};
    const auto reply = RegisterFrameParser::parse(encodeRegisterReply(0xABCD, values), 0.0);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->registerAddress, 0xABCD);
    EXPECT_EQ(reply->values, values);
}

struct RejectCase {
    const char* name;
    Bytes bytes;
};

// Truncates the frame to the given length or pads it with zero bytes.
Bytes withLength(const Bytes& frame, std::size_t length)
{
    Bytes bytes = frame;
    bytes.resize(length, 0x00);
    return bytes;
}

Bytes withByte(const Bytes& frame, std::size_t index, std::uint8_t value)
{
    Bytes bytes = frame;
    bytes[index] = value;
    return bytes;
}

class RealtimeFrameParserRejects : public ::testing::TestWithParam<RejectCase> { };

TEST_P(RealtimeFrameParserRejects, Input)
{
    EXPECT_FALSE(RealtimeFrameParser::parseRealtimeFrame(GetParam().bytes, 0.0));
}

// Only exactly 20 bytes pass, and each parser refuses the other kind of frame.
INSTANTIATE_TEST_SUITE_P(Cases, RealtimeFrameParserRejects,
    ::testing::Values(RejectCase {"Empty", {}}, RejectCase {"Short19", withLength(kWorkedRealtimeFrame, 19)},
        RejectCase {"Long21", withLength(kWorkedRealtimeFrame, 21)},
        RejectCase {"WrongHeader", withByte(kWorkedRealtimeFrame, 0, 0x56)},
        RejectCase {"RegisterFrame", kWorkedRegisterReply}),
    [](const auto& testInfo) { return testInfo.param.name; });

class RegisterFrameParserRejects : public ::testing::TestWithParam<RejectCase> { };

TEST_P(RegisterFrameParserRejects, Input)
{
    EXPECT_FALSE(RegisterFrameParser::parse(GetParam().bytes, 0.0));
}

INSTANTIATE_TEST_SUITE_P(Cases, RegisterFrameParserRejects,
    ::testing::Values(RejectCase {"Empty", {}}, RejectCase {"Short19", withLength(kWorkedRegisterReply, 19)},
        RejectCase {"Long21", withLength(kWorkedRegisterReply, 21)},
        RejectCase {"WrongHeader", withByte(kWorkedRegisterReply, 0, 0x00)},
        RejectCase {"RealtimeFrame", kWorkedRealtimeFrame}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST(FrameEncoder, ReproducesTheWorkedFramesFromPhysicalValues)
{
    ImuFrame frame;
    frame.accX = 1.0;
    frame.angleX = 22.5;
    frame.angleY = -22.5;
    // Encoding the physical values of the worked frame, and the reply for address 0x64 with 410,
    // must reproduce the worked bytes exactly.
    const FrameBytes realtime = encodeRealtimeFrame(frame);
    EXPECT_EQ(Bytes(realtime.begin(), realtime.end()), kWorkedRealtimeFrame);
    const FrameBytes reply = encodeRegisterReply(0x64, {410});
    EXPECT_EQ(Bytes(reply.begin(), reply.end()), kWorkedRegisterReply);
}

TEST(FrameEncoder, PhysicalValuesRoundAndSaturate)
{
    ImuFrame frame;
    frame.accX = 16.0; // one step beyond the largest raw value
    frame.accY = -100.0;
    frame.gyroX = 2000.0 / 32768.0 * 2.6; // rounds to raw 3
    frame.angleZ = std::numeric_limits<double>::quiet_NaN();
    // After decoding, the too-large accX reads as the largest raw value, -100 is clamped to -16,
    // and NaN comes back as 0.
    const auto decoded = RealtimeFrameParser::parseRealtimeFrame(encodeRealtimeFrame(frame), 0.0);
    ASSERT_TRUE(decoded);
    EXPECT_DOUBLE_EQ(decoded->accX, 16.0 * 32767.0 / 32768.0);
    EXPECT_EQ(decoded->accY, -16.0);
    EXPECT_DOUBLE_EQ(decoded->gyroX, 2000.0 / 32768.0 * 3.0);
    EXPECT_EQ(decoded->angleZ, 0.0);
}

} // namespace
} // namespace corvanta
