/*
 * Runs the sensor command-line tool as a child process against the emulated BlueZ daemon from
 * BluezHarness and checks its exit code, its JSON-lines stdout and its stderr. SensorToolTest
 * starts the tool and waits for it to end on its own, killing it after a time limit. It keeps
 * stdout in `output`, so each lines() call returns every line printed so far. The scan and stream
 * tests check the printed lines and the register writes the emulator recorded through `control`.
 * The parameterised fault test injects an emulator fault either before start or once a "connected"
 * frame appears, then checks the exit code and the stderr message.
 */
#include "BluezHarness.h"

#include <QProcess>

#include <nlohmann/json.hpp>

#include <functional>

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using testing::EmulatorControl;

// The same identifier is the tool's device argument and the emulator's key for faults and recorded
// writes, so both sides name one device.
const QString kSensor = QLatin1String(EmulatorControl::kSensor);

/// corvanta-sensor as a user runs it, without --virtual: through Qt Bluetooth to the emulated daemon.
class SensorToolTest : public testing::BluezHarness {
protected:
    void start(const QStringList& arguments)
    {
        // A fatal ASSERT inside this void helper only returns from start(), so callers go on after
        // a failed start.
        tool.start(QStringLiteral(CORVANTA_SENSOR_TOOL), arguments);
        ASSERT_TRUE(tool.waitForStarted());
    }

    /// Waits for the tool to end on its own and returns its exit status; a crash or a hang fails.
    int exitStatus(std::chrono::milliseconds limit = 20s)
    {
        // qWaitFor keeps the Qt event loop running while it polls, which is what lets the QProcess
        // state change; the default 20s limit becomes 20000 ms.
        const bool ended = QTest::qWaitFor(
            [this] { return tool.state() == QProcess::NotRunning; }, static_cast<int>(limit.count()));
        if (!ended) {
            // The tool is killed and reaped before its status is read, so a hung run also reports
            // CrashExit on the check below.
            tool.kill();
            tool.waitForFinished();
            ADD_FAILURE() << "the tool still runs after " << limit.count() << " ms";
        }
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << "the tool crashed";
        // The exit code is only meaningful together with the NormalExit check above.
        return tool.exitCode();
    }

    [[nodiscard]] std::vector<nlohmann::json> lines()
    {
        // Because stdout accumulates, a final line still being written parses as a discarded
        // value, since parse() is called with exceptions off, rather than throwing.
        output += tool.readAllStandardOutput();
        std::vector<nlohmann::json> parsed;
        for (const QByteArray& line : output.split('\n')) {
            // Empty pieces, such as the one after the trailing newline, are skipped.
            if (!line.isEmpty())
                parsed.push_back(nlohmann::json::parse(line.toStdString(), nullptr, false));
        }
        return parsed;
    }

    // Each call returns only the stderr that arrived since the previous read.
    [[nodiscard]] QString errors() { return QString::fromUtf8(tool.readAllStandardError()); }

    // Owned by the fixture, so the child process lives until the fixture is torn down.
    QProcess tool;
    QByteArray output;
};

TEST_F(SensorToolTest, ScanListsTheSensor)
{
    start({QStringLiteral("scan")});
    // The streamed errors() call runs only when the check fails, so a passing check leaves stderr
    // unread.
    EXPECT_EQ(exitStatus(), 0) << errors().toStdString();
    const auto found = lines();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]["id"], "C4:7F:51:A1:B2:01");
    EXPECT_EQ(found[0]["name"], "QM-RT57-A1B2");
}

TEST_F(SensorToolTest, StreamConfiguresFiftyHertzAndPrintsTheFrames)
{
    start({QStringLiteral("stream"), kSensor, QStringLiteral("--seconds"), QStringLiteral("2")});
    EXPECT_EQ(exitStatus(), 0) << errors().toStdString();
    const auto frames = lines();
    // At least 60 lines in 2 s means more than 30 per second on average, which only a raised rate
    // reaches.
    ASSERT_GE(frames.size(), 60u);
    EXPECT_EQ(frames.back()["state"], "connected");
    // A lower bound of 45 leaves room for the reported rate to fall a little short of 50.
    EXPECT_GE(frames.back()["rateHz"].get<int>(), 45);
    // Read the rate, unlock, set 50 Hz, save, read it back; then the first battery read.
    const QStringList expected {QStringLiteral("FFAA270300"), QStringLiteral("CDEB8224F6"),
        QStringLiteral("FFAA030800"), QStringLiteral("FFAA000000"), QStringLiteral("FFAA270300"),
        QStringLiteral("FFAA276400")};
    QStringList written;
    // Only the first space-separated field of each recorded write is compared, so anything the
    // emulator appends after it is ignored.
    for (const QString& write : control.writes(kSensor))
        written << write.section(QLatin1Char(' '), 0, 0);
    // Only the first six writes must match; any writes after them are not checked.
    EXPECT_EQ(written.mid(0, expected.size()), expected);
}

// One fault scenario, with the exit code and stderr text the tool must end with.
struct ToolFault {
    const char* name;
    /// Injected before the tool starts, or once it prints frames.
    bool midStream;
    // Called with the fixture's emulator control, either before start or after the first connected
    // frame.
    std::function<void(EmulatorControl&)> inject;
    // The exit code that is expected.
    int status;
    // A substring that stderr must contain.
    QString message;
};

// Lets gtest print a parameter by its name in failure messages.
void PrintTo(const ToolFault& fault, std::ostream* out)
{
    *out << fault.name;
}

class SensorToolFaultTest : public SensorToolTest, public ::testing::WithParamInterface<ToolFault> { };

TEST_P(SensorToolFaultTest, EndsWithAClearMessageAndAStatus)
{
    if (!GetParam().midStream)
        GetParam().inject(control);
    start({QStringLiteral("stream"), kSensor});
    if (GetParam().midStream) {
        // Frames are printed while the sensor is configured too; the fault comes once it streams.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                // Re-parses all output on every poll and waits until the most recent line reports
                // "connected".
                const auto printed = lines();
                return !printed.empty() && printed.back().value("state", "") == "connected";
            },
            10000))
            << errors().toStdString();
        GetParam().inject(control);
    }
    // Waits with the default 20 s limit, so a tool that ignores the fault fails the test instead
    // of hanging it.
    EXPECT_EQ(exitStatus(), GetParam().status);
    const QString printed = errors();
    EXPECT_TRUE(printed.contains(GetParam().message)) << printed.toStdString();
}

// Only NoAdapter, injected before start, expects exit code 2, and the others expect 1. Removing
// the adapter mid-stream ends with the same link-lost message as a dropped link, and the `name`
// field becomes the test name.
INSTANTIATE_TEST_SUITE_P(Bluez, SensorToolFaultTest,
    ::testing::Values(ToolFault {"ConnectRefused", false,
                          [](auto& c) {
                              c.setFault(kSensor, QStringLiteral("connect-error"),
                                  QStringLiteral("org.bluez.Error.Failed"));
                          },
                          1, QStringLiteral("corvanta-sensor stream: Connecting failed: Unknown Error")},
        ToolFault {"SensorSilentWhileConfiguring", false,
            [](auto& c) { c.setFault(kSensor, QStringLiteral("register-read-unanswered"), true); }, 1,
            QStringLiteral("corvanta-sensor stream: 设备初始化失败，请重试或重新连接。")},
        ToolFault {"NoAdapter", false, [](auto& c) { c.setAdapterPresent(false); }, 2,
            QStringLiteral("corvanta-sensor stream: 未找到可用的 Bluetooth 适配器")},
        ToolFault {"LinkDropped", true, [](auto& c) { c.dropLink(kSensor); }, 1,
            QStringLiteral("corvanta-sensor stream: the sensor's link was lost")},
        ToolFault {"AdapterSwitchedOff", true, [](auto& c) { c.setPowered(false); }, 1,
            QStringLiteral("corvanta-sensor stream: the sensor's link was lost")},
        ToolFault {"AdapterRemoved", true, [](auto& c) { c.setAdapterPresent(false); }, 1,
            QStringLiteral("corvanta-sensor stream: the sensor's link was lost")},
        ToolFault {"Stall", true,
            [](auto& c) { c.setFault(kSensor, QStringLiteral("notifications-stop"), true); }, 1,
            QStringLiteral("corvanta-sensor stream: no frames from the sensor for 3 s")}),
    [](const ::testing::TestParamInfo<ToolFault>& param) { return std::string(param.param.name); });

} // namespace
} // namespace corvanta
