/*
 * Runs runDecode, the capture decoder, entirely in memory through string streams and checks its
 * output lines, its error messages and its exit status. Each capture line holds a timestamp and
 * hex bytes, and bytes from valid lines are assembled into frames. Each frame is printed as one
 * JSON line with its decoded fields and hex; with --config, and optionally --calibrate-ms, each
 * line also gets a gameInput object. Malformed lines are reported with their line number and give
 * status 1 while decoding goes on; usage errors and failed writes give status 2.
 */
#include "DecodeCommand.h"
#include "protocol/FrameEncoder.h"
#include "protocol/HexText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace corvanta {
namespace {

// Directory of the protocol fixtures, built from CORVANTA_TEST_DATA_DIR.
const std::string kFixtures = std::string(CORVANTA_TEST_DATA_DIR) + "/protocol/";

struct DecodeRun {
    int status = 0;
    std::string out;
    std::string err;
};

// Feeds input as the decoder's input stream and returns the exit status along with everything
// written to the output and error streams.
DecodeRun runWith(std::vector<std::string> args, const std::string& input = {})
{
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    DecodeRun run;
    run.status = runDecode(args, in, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// getline yields no empty last element for a trailing newline, so the count equals the number of
// printed lines.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        result.push_back(line);
    }
    return result;
}

/// One chunk line holding a realtime frame with these tilt angles.
std::string tiltLine(double timestamp, double angleX, double angleY)
{
    // All other fields keep the ImuFrame defaults; the timestamp uses default stream formatting,
    // so 100.0 prints as 100.
    ImuFrame frame;
    frame.angleX = angleX;
    frame.angleY = angleY;
    std::ostringstream line;
    line << timestamp << ' ' << toHexText(encodeRealtimeFrame(frame)) << '\n';
    return line.str();
}

TEST(CaptureDecode, PrintsWorkedFramesAsJsonLines)
{
    // The printed hex matches the worked realtime and register frames of the parser tests, and
    // both frames carry timestamp 1005.5.
    const DecodeRun run = runWith({kFixtures + "worked-capture.txt"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
        R"({"type":"realtime","timestamp":1005.5,"accX":1.0,"accY":0.0,"accZ":0.0,"gyroX":0.0,"gyroY":0.0,)"
        R"("gyroZ":0.0,"angleX":22.5,"angleY":-22.5,"angleZ":0.0,"hex":"55 61 00 08 00 00 00 00 00 00 00 00 )"
        R"(00 00 00 10 00 F0 00 00"})"
        "\n"
        R"({"type":"register","timestamp":1005.5,"registerAddress":100,"values":[410,0,0,0,0,0,0,0],)"
        R"("hex":"55 71 64 00 9A 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00"})"
        "\n");
}

TEST(CaptureDecode, ReportsMalformedLinesAndKeepsGoing)
{
    const DecodeRun run = runWith({kFixtures + "malformed-lines.txt"});
    // Malformed lines make the status 1 but do not stop decoding.
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> errors = lines(run.err);
    ASSERT_EQ(errors.size(), 4U) << run.err;
    EXPECT_EQ(errors[0].rfind("line 2: ", 0), 0U) << errors[0];
    EXPECT_NE(errors[0].find("5G"), std::string::npos);
    EXPECT_EQ(errors[1].rfind("line 3: ", 0), 0U) << errors[1];
    EXPECT_EQ(errors[2].rfind("line 4: ", 0), 0U) << errors[2];
    EXPECT_EQ(errors[3].rfind("line 5: ", 0), 0U) << errors[3];
    // Skipped lines contribute no bytes: the frame split across lines 1 and 6 still decodes.
    const std::vector<std::string> frames = lines(run.out);
    ASSERT_EQ(frames.size(), 1U);
    EXPECT_NE(frames[0].find(R"("timestamp":1040.0)"), std::string::npos) << frames[0];
    EXPECT_NE(frames[0].find(R"("angleX":22.5)"), std::string::npos) << frames[0];
}

TEST(CaptureDecode, GameInputFollowsCalibrationAndConfiguration)
{
    // Neutral pose angleX 2, angleY -1 for five frames 100 ms apart, then 11 deg right (half of
    // rightMax 21 beyond the 1 deg dead zone) and 5.5 deg left (half of leftMax 10).
    std::string capture;
    for (int i = 0; i < 5; ++i) {
        // Five neutral samples at 0, 100, 200, 300 and 400 ms.
        capture += tiltLine(100.0 * i, 2.0, -1.0);
    }
    capture += tiltLine(500.0, 2.0, -1.0 + 11.0);
    capture += tiltLine(600.0, 2.0, -1.0 - 5.5);
    const DecodeRun run
        = runWith({"--calibrate-ms", "300", "--config", kFixtures + "motion-config.json", "-"}, capture);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> out = lines(run.out);
    ASSERT_EQ(out.size(), 7U);
    std::vector<nlohmann::json> inputs;
    inputs.reserve(out.size());
    for (const std::string& line : out) {
        inputs.push_back(nlohmann::json::parse(line).at("gameInput"));
    }
    // With a 300 ms calibration, the sample at 300 ms is still uncalibrated and the one at 400 ms
    // is the first calibrated one.
    EXPECT_EQ(inputs[3].at("calibrated"), false);
    EXPECT_EQ(inputs[4].at("calibrated"), true) << "fifth sample, 400 ms after the first";
    EXPECT_EQ(inputs[4].at("connected"), true);
    EXPECT_EQ(inputs[4].at("timestamp"), 400.0);
    // Changing angleY moves x, while angleX stays at its neutral 2, so y is exactly 0.
    EXPECT_NEAR(inputs[5].at("x").get<double>(), 0.5, 1e-3);
    EXPECT_NEAR(inputs[6].at("x").get<double>(), -0.5, 1e-3);
    EXPECT_EQ(inputs[6].at("y").get<double>(), 0.0);

    // The default configuration without calibration: mapped input is present but stays neutral.
    const DecodeRun uncalibrated = runWith({"--config", kFixtures + "motion-config.json"}, capture);
    EXPECT_EQ(nlohmann::json::parse(lines(uncalibrated.out)[6]).at("gameInput").at("calibrated"), false);
    // Without either option there is no game input at all.
    const DecodeRun plain = runWith({}, capture);
    EXPECT_FALSE(nlohmann::json::parse(lines(plain.out)[6]).contains("gameInput"));
}

TEST(CaptureDecode, EchoesOnlyAShortEscapedPartOfABadToken)
{
    struct Case {
        const char* name;
        std::string line;
        const char* shown;
    };
    // A huge token is echoed only as its first bytes, then ... and its byte count; control bytes,
    // quotes, backslashes and bytes outside ASCII are written as escapes.
    const std::vector<Case> cases {
        {"huge byte token", "1000 " + std::string(100000, 'A'),
            R"("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA..." (100000 bytes))"},
        {"huge timestamp", std::string(100000, '9') + "x 00", R"(" (100001 bytes))"},
        {"terminal escapes", "1000 \x1b]0;owned\x07\x1b[2J", R"("\x1b]0;owned\x07\x1b[2J")"},
        {"quotes and backslashes", "1000 \"\\", R"("\"\\")"},
        {"bytes beyond ASCII", "1000 \xff\xc3\xa9", R"("\xff\xc3\xa9")"},
    };
    for (const Case& c : cases) {
        const DecodeRun run = runWith({}, c.line + "\n");
        EXPECT_EQ(run.status, 1) << c.name;
        // The whole message must stay under 200 bytes, and each of its bytes must be a newline or
        // printable ASCII.
        EXPECT_LT(run.err.size(), 200U) << c.name;
        EXPECT_NE(run.err.find(c.shown), std::string::npos) << c.name << ": " << run.err;
        for (const char byte : run.err) {
            const auto value = static_cast<unsigned char>(byte);
            EXPECT_TRUE(value == '\n' || (value >= 0x20 && value < 0x7f)) << c.name;
        }
    }
}

TEST(CaptureDecode, FailedOutputIsAnErrorNotSuccess)
{
    // Every write fails, as on a full disk.
    class FullDisk : public std::streambuf {
    protected:
        // Returning eof from overflow makes every write through the stream fail.
        int_type overflow(int_type /*ch*/) override { return traits_type::eof(); }
    };
    FullDisk disk;
    std::ostream out(&disk);
    std::istringstream in(tiltLine(0.0, 0.0, 0.0) + tiltLine(20.0, 1.0, 1.0));
    std::ostringstream err;
    // The input decodes to two frames, so output is attempted, and the failed write gives status 2
    // instead of success.
    EXPECT_EQ(runDecode(std::vector<std::string> {}, in, out, err), 2);
    EXPECT_NE(err.str().find("cannot write the output"), std::string::npos) << err.str();
}

struct UsageErrorCase {
    const char* name;
    std::vector<std::string> args;
    const char* messagePart;
};

class CaptureDecodeUsageError : public ::testing::TestWithParam<UsageErrorCase> { };

TEST_P(CaptureDecodeUsageError, ExitsWithStatus2AndAMessage)
{
    const UsageErrorCase& c = GetParam();
    // The input holds a valid frame, so empty output shows that options are checked before any
    // decoding starts.
    const DecodeRun run = runWith(c.args, tiltLine(0.0, 0.0, 0.0));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "") << "nothing is decoded after a usage error";
    EXPECT_NE(run.err.find(c.messagePart), std::string::npos) << run.err;
}

// The lambda turns each case's name into the test name; the message part ties each error to the
// bad option, value or file.
INSTANTIATE_TEST_SUITE_P(Cases, CaptureDecodeUsageError,
    ::testing::Values(
        UsageErrorCase {"ConfigMissingField",
            {"--config", kFixtures + "motion-config-missing-range-field.json"}, "range.backwardMax"},
        UsageErrorCase {
            "ConfigNotJson", {"--config", kFixtures + "motion-config-truncated.json"}, "not valid JSON"},
        UsageErrorCase {"ConfigMissingFile", {"--config", kFixtures + "no-such-config.json"}, "cannot open"},
        UsageErrorCase {"ConfigWithoutValue", {"--config"}, "--config"},
        UsageErrorCase {"CalibrationNotANumber", {"--calibrate-ms", "soon"}, "soon"},
        UsageErrorCase {"CalibrationNegative", {"--calibrate-ms", "-5"}, "-5"},
        UsageErrorCase {"UnknownOption", {"--verbose"}, "--verbose"},
        UsageErrorCase {"TwoInputs", {"a.txt", "b.txt"}, "one input"},
        UsageErrorCase {"MissingInput", {kFixtures + "no-such-capture.txt"}, "cannot open"},
        UsageErrorCase {"InputIsADirectory", {kFixtures}, "is a directory"}),
    [](const auto& testInfo) { return testInfo.param.name; });

} // namespace
} // namespace corvanta
