/*
 * Runs the command-line scan and stream commands against the harness bridge and captures their
 * stdout and stderr in string streams. scanForSensors prints one JSON object per listed sensor and
 * returns an exit code: 0 when it succeeds, 2 without an adapter. streamSnapshots works through a
 * SensorService over a DesktopTransport. It configures the sensor, prints one JSON line per
 * realtime frame together with a state snapshot, and returns 0 once the given duration is over, or
 * 1 when the link drops or no frames arrive for 3 s.
 */
#include "BridgeHarness.h"
#include "ScanCommand.h"
#include "StreamCommand.h"
#include "protocol/ProtocolConstants.h"
#include "sensor/SensorService.h"
#include "transport/DesktopTransport.h"
#include "virtual/ScriptedMotion.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

using namespace std::chrono_literals;

namespace corvanta {
namespace {

using testing::TaskProbe;

const QString kSensor = QStringLiteral("C4:7F:51:A1:B2:01");

// Parses each line of the captured output as JSON; a line that is not valid JSON, an empty one
// included, makes parse throw, which fails the test.
std::vector<nlohmann::json> jsonLines(const std::string& text)
{
    std::vector<nlohmann::json> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

class LiveCommandsTest : public testing::BridgeHarness {
protected:
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(LiveCommandsTest, ScanPrintsCandidatesAsJsonLines)
{
    addSensor(kSensor, QStringLiteral("qm-rt57 lab"));
    // This unnamed device does not appear in the expected output, which has a single line.
    addSensor(QStringLiteral("AA:00:00:00:00:09"), std::nullopt);
    TaskProbe<int> scan(scanForSensors(bridge, out, err));
    runUntilDone(scan);
    EXPECT_EQ(scan.value(), 0);
    EXPECT_EQ(out.str(),
        R"({"id":"C4:7F:51:A1:B2:01","name":"qm-rt57 lab","address":"C4:7F:51:A1:B2:01"})"
        "\n");
}

TEST_F(LiveCommandsTest, ScanWithoutAdapterExitsWithTwoAndTheAdapterMessage)
{
    central.setAdapterPresent(false);
    TaskProbe<int> scan(scanForSensors(bridge, out, err));
    runUntilDone(scan);
    EXPECT_EQ(scan.value(), 2);
    EXPECT_TRUE(out.str().empty());
    // The message goes to stderr behind the command's name, and stdout stays empty.
    EXPECT_EQ(err.str(), "corvanta-sensor scan: 未找到可用的 Bluetooth 适配器\n");
}

TEST_F(LiveCommandsTest, StreamConfiguresTheSensorThenPrintsFramesWithTheSnapshotForTheGivenTime)
{
    VirtualSensor& sensor = addSensor(kSensor);
    // Chunks of 7 and 13 bytes split frames across notifications, so the frames printed depend on
    // them being joined again.
    sensor.setChunkSizes({7, 13});
    sensor.setMotionSource(std::make_shared<ScriptedMotion>(ScriptedMotion::Pattern::FigureEight));
    SensorService service(std::make_unique<DesktopTransport>(&bridge), time);
    TaskProbe<int> stream(streamSnapshots(service, time, kSensor, 1500ms, true, out, err));
    runUntilDone(stream);
    EXPECT_EQ(stream.value(), 0) << err.str();
    // The stream command must have set the sensor to the 50 Hz rate code.
    EXPECT_EQ(sensor.rateCode(), OutputRateCode::hz50);
    const auto lines = jsonLines(out.str());
    // 1500 ms at 50 Hz would give up to 75 frames; the lower bound of 50 leaves room for the time
    // spent connecting and configuring.
    ASSERT_GE(lines.size(), 50u);
    for (const auto& line : lines) {
        EXPECT_EQ(line["type"], "realtime");
        EXPECT_TRUE(line["hex"].get<std::string>().starts_with("55 61"));
    }
    EXPECT_EQ(lines.back()["state"], "connected");
    EXPECT_GE(lines.back()["rateHz"].get<int>(), 50);
    EXPECT_LE(lines.back()["rateHz"].get<int>(), 51);
    EXPECT_EQ(lines.back()["gameInput"]["connected"], true);
    // The run must be long enough for the zero calibration to finish before the last snapshot.
    EXPECT_EQ(lines.back()["gameInput"]["calibrated"], true)
        << "the zero calibration completed while streaming";
    // When the duration is over, the command also closes the link.
    EXPECT_FALSE(sensor.isLinked());
}

TEST_F(LiveCommandsTest, StreamEndsWithOneWhenTheLinkIsLost)
{
    VirtualSensor& sensor = addSensor(kSensor);
    SensorService service(std::make_unique<DesktopTransport>(&bridge), time);
    // No duration is given, so only a failure can end this stream.
    TaskProbe<int> stream(streamSnapshots(service, time, kSensor, std::nullopt, false, out, err));
    // Past the connect's re-scan and the 50 Hz configuration.
    time.advance(5s);
    // Still running after 5 s, so the dropped link below is the only thing that can end it.
    EXPECT_FALSE(stream.done());
    sensor.dropLink();
    runUntilDone(stream);
    EXPECT_EQ(stream.value(), 1);
    EXPECT_EQ(err.str(), "corvanta-sensor stream: the sensor's link was lost\n");
}

TEST_F(LiveCommandsTest, StreamEndsWithOneWhenTheSensorFallsSilent)
{
    VirtualSensor& sensor = addSensor(kSensor);
    SensorService service(std::make_unique<DesktopTransport>(&bridge), time);
    TaskProbe<int> stream(streamSnapshots(service, time, kSensor, std::nullopt, false, out, err));
    time.advance(5s);
    EXPECT_FALSE(stream.done());
    sensor.setFaults({.notificationsStop = true});
    // 2.9 s of silence stays under the 3 s stall limit; the next run of time crosses it.
    time.advance(2900ms);
    EXPECT_FALSE(stream.done()) << "a quiet spell under 3 s is no stall";
    runUntilDone(stream);
    EXPECT_EQ(stream.value(), 1);
    EXPECT_EQ(err.str(), "corvanta-sensor stream: no frames from the sensor for 3 s\n");
    EXPECT_FALSE(sensor.isLinked()) << "the stalled link is closed";
}

} // namespace
} // namespace corvanta
