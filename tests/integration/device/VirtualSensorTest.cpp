/*
 * Checks the VirtualSensor's protocol behaviour end to end. Commands go out through bleWrite on
 * the harness bridge, and the notifications that come back are joined by a FrameAssembler and
 * decoded by RealtimeFrameParser or RegisterFrameParser. SetUp connects to a sensor that sends
 * uneven chunks and clears the connect's data, so each test starts on a fresh stream. The tests
 * cover rate changes with and without unlocking, saving across a power cycle, battery reads,
 * injected faults, and tilt from live and scripted motion.
 */
#include "BridgeHarness.h"
#include "protocol/FrameAssembler.h"
#include "protocol/RealtimeFrameParser.h"
#include "protocol/RegisterFrameParser.h"
#include "protocol/SensorCommands.h"
#include "virtual/LiveMotion.h"
#include "virtual/ScriptedMotion.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace std::chrono_literals;

namespace corvanta {
namespace {

using testing::TaskProbe;

const QString kSensor = QStringLiteral("C4:7F:51:A1:B2:01");

/// The virtual sensor through the real bridge, with the application's decoding on top.
class VirtualSensorTest : public testing::BridgeHarness {
protected:
    void SetUp() override
    {
        // Chunks of 9, 11 and 3 bytes split frames across notifications, so decoding depends on
        // the assembler joining them.
        sensor = &central.addDevice({.id = kSensor, .address = kSensor, .chunkSizes = {9, 11, 3}});
        connectTo(kSensor);
        // Drops the connect's events so that decode starts with data the test itself produced.
        data.clear();
    }

    void send(const SensorCommand& command)
    {
        // Waits for the write to complete, so commands sent one after another reach the sensor in
        // order.
        TaskProbe<void> write(bridge.bleWrite({command.begin(), command.end()}));
        runUntilDone(write);
        ASSERT_TRUE(write.succeeded()) << write.errorText().toStdString();
    }

    struct Decoded {
        std::vector<ImuFrame> frames;
        std::vector<RegisterReply> replies;
    };

    /// Runs every data event so far through the assembler and parsers, then forgets the events.
    Decoded decode()
    {
        Decoded decoded;
        for (const auto& payload : data) {
            for (const RawFrame& frame :
                assembler.push(payload.data, static_cast<double>(payload.timestampMs))) {
                if (auto imu = RealtimeFrameParser::parseRealtimeFrame(frame.bytes, frame.timestamp))
                    decoded.frames.push_back(*imu);
                else if (auto reply = RegisterFrameParser::parse(frame.bytes, frame.timestamp))
                    decoded.replies.push_back(*reply);
            }
        }
        // Without clearing, a later decode would push the same bytes again and produce each frame
        // twice.
        data.clear();
        return decoded;
    }

    std::uint16_t readRate()
    {
        send(readRegisterCommand(SensorRegister::rate));
        // Uneven chunks may hold the reply's tail back until the next frame pushes it out.
        time.advance(150ms);
        const auto replies = decode().replies;
        EXPECT_EQ(replies.size(), 1u);
        // Returns 0 when no reply arrived; the EXPECT above has already recorded that failure.
        return replies.empty() ? 0 : static_cast<std::uint16_t>(replies.front().values[0]);
    }

    VirtualSensor* sensor = nullptr;
    FrameAssembler assembler;
};

TEST_F(VirtualSensorTest, RateChangesOnlyAfterUnlockAndSaveSurvivesAPowerCycle)
{
    // The test expects 6 from a fresh sensor and 8 once the 50 Hz command has taken effect.
    EXPECT_EQ(readRate(), 6);
    send(setOutputRate50HzCommand());
    EXPECT_EQ(readRate(), 6) << "a locked sensor must ignore the rate command";

    send(unlockCommand());
    send(setOutputRate50HzCommand());
    EXPECT_EQ(readRate(), 8);
    // One second of virtual time at the new rate must give 50 frames, give or take one.
    time.advance(1000ms);
    const auto frames = decode().frames;
    EXPECT_NEAR(static_cast<double>(frames.size()), 50.0, 1.0);

    // Saving needs its own unlock, like the rate change above.
    send(unlockCommand());
    send(saveConfigurationCommand());
    // A power cycle drops the link, so the test reconnects and discards the connect's data before
    // reading again.
    sensor->powerCycle();
    connectTo(kSensor);
    data.clear();
    EXPECT_EQ(readRate(), 8);
}

TEST_F(VirtualSensorTest, UnsavedRateFallsBackAfterAPowerCycle)
{
    send(unlockCommand());
    send(setOutputRate50HzCommand());
    sensor->powerCycle();
    connectTo(kSensor);
    data.clear();
    // The rate was changed but never saved, so after the power cycle it reads the starting value
    // again.
    EXPECT_EQ(readRate(), 6);
}

TEST_F(VirtualSensorTest, BatteryReadAnswersTheConfiguredRawValue)
{
    sensor->setBatteryRaw(410);
    send(readBatteryCommand());
    time.advance(150ms);
    const auto replies = decode().replies;
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies.front().registerAddress, SensorRegister::battery);
    EXPECT_EQ(replies.front().values[0], 410);
}

TEST_F(VirtualSensorTest, FaultsSilenceRepliesOrAllNotificationsWhileTheLinkStays)
{
    sensor->setFaults({.registerReadUnanswered = true});
    send(readBatteryCommand());
    time.advance(500ms);
    auto decoded = decode();
    EXPECT_TRUE(decoded.replies.empty());
    // Realtime frames keep coming while register reads go unanswered: at least four in 500 ms.
    EXPECT_GE(decoded.frames.size(), 4u);

    sensor->setFaults({.notificationsStop = true});
    time.advance(1000ms);
    // With notificationsStop set, no data arrives, yet the link stays up and no "disconnected" is
    // reported.
    EXPECT_TRUE(data.empty());
    EXPECT_TRUE(sensor->isLinked());
    EXPECT_TRUE(states.empty() || states.back().state != QLatin1String("disconnected"));
}

TEST_F(VirtualSensorTest, LiveTiltShowsInTheDecodedAngles)
{
    auto motion = std::make_shared<LiveMotion>(0.0);
    sensor->setMotionSource(motion);
    // Tilts 12 to the right and -8 forward, which the decoded angles below must show almost
    // exactly.
    motion->setTargetTilt(12.0, -8.0);
    time.advance(300ms);
    const auto frames = decode().frames;
    ASSERT_FALSE(frames.empty());
    // Right tilt raises angleY; a backward tilt (negative forward) raises angleX.
    EXPECT_NEAR(frames.back().angleY, 12.0, 0.01);
    EXPECT_NEAR(frames.back().angleX, 8.0, 0.01);
}

TEST_F(VirtualSensorTest, ScriptedReachesVisitEachDirectionAndHold)
{
    // Over 8000 ms the pattern must reach 15 in each of the four directions, to within 0.05.
    sensor->setMotionSource(std::make_shared<ScriptedMotion>(ScriptedMotion::Pattern::Reaches, 15.0, 8000.0));
    time.advance(8000ms);
    const auto frames = decode().frames;
    // At least 70 frames over 8 s, so no part of the pattern goes unsampled.
    ASSERT_GE(frames.size(), 70u);
    double maxRight = 0;
    double maxLeft = 0;
    double maxForward = 0;
    double maxBack = 0;
    for (const auto& frame : frames) {
        maxRight = std::max(maxRight, frame.angleY);
        maxLeft = std::max(maxLeft, -frame.angleY);
        // Forward reach is read as negative angleX, the same sign rule as in
        // LiveTiltShowsInTheDecodedAngles.
        maxForward = std::max(maxForward, -frame.angleX);
        maxBack = std::max(maxBack, frame.angleX);
    }
    for (const double reach : {maxRight, maxLeft, maxForward, maxBack})
        EXPECT_NEAR(reach, 15.0, 0.05);
}

} // namespace
} // namespace corvanta
