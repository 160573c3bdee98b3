#include "BridgeHarness.h"
#include "ScanCommand.h"
#include "StreamCommand.h"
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
    EXPECT_EQ(err.str(), "corvanta-sensor scan: 未找到可用的 Bluetooth 适配器\n");
}

TEST_F(LiveCommandsTest, StreamPrintsDecodedFramesForTheGivenTimeThenDisconnects)
{
    VirtualSensor& sensor = addSensor(kSensor);
    sensor.setChunkSizes({7, 13});
    sensor.setMotionSource(std::make_shared<ScriptedMotion>(ScriptedMotion::Pattern::FigureEight));
    DesktopTransport transport(&bridge);
    TaskProbe<int> stream(streamFrames(transport, time, kSensor, 1000ms, out, err));
    runUntilDone(stream);
    EXPECT_EQ(stream.value(), 0) << err.str();
    const auto lines = jsonLines(out.str());
    EXPECT_EQ(lines.size(), 10u);
    for (const auto& line : lines) {
        EXPECT_EQ(line["type"], "realtime");
        EXPECT_TRUE(line["hex"].get<std::string>().starts_with("55 61"));
    }
    EXPECT_FALSE(sensor.isLinked());
}

TEST_F(LiveCommandsTest, StreamEndsWithOneWhenTheLinkIsLost)
{
    VirtualSensor& sensor = addSensor(kSensor);
    DesktopTransport transport(&bridge);
    TaskProbe<int> stream(streamFrames(transport, time, kSensor, std::nullopt, out, err));
    time.advance(3s);
    EXPECT_FALSE(stream.done());
    sensor.dropLink();
    runUntilDone(stream);
    EXPECT_EQ(stream.value(), 1);
    EXPECT_EQ(err.str(), "corvanta-sensor stream: the sensor's link was lost\n");
}

} // namespace
} // namespace corvanta
