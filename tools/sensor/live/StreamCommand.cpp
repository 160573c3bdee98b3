/*
 * Implements the stream subcommand. runStream separates --calibrate from the shared options and
 * resolves the device ID, using the demo sensor's ID when --virtual comes without one. It converts
 * --seconds to milliseconds and builds a SensorService over a DesktopTransport that owns the
 * chosen central. streamSnapshots subscribes to snapshots, connects, optionally calibrates, and
 * polls in short steps until the duration ends, the link is lost or frames stop. The snapshot
 * callback writes each new frame and raises the flags that the polling loop reads.
 */
#include "StreamCommand.h"

#include "FrameJson.h"
#include "LiveCommands.h"
#include "SensorTransportError.h"
#include "ble/QtBleCentral.h"
#include "sensor/SensorService.h"
#include "time/SystemTime.h"
#include "transport/DesktopTransport.h"
#include "virtual/LiveMotion.h"
#include "virtual/ScriptedMotion.h"
#include "virtual/VirtualCentral.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace corvanta {

namespace {

using std::chrono::milliseconds;

// How often an open-ended stream looks for a lost link.
constexpr milliseconds kPollInterval {100};
// A connected sensor that sends nothing for this long has stalled: the link alone does not tell.
constexpr milliseconds kStallLimit {3000};
constexpr const char* kCalibrateOption = "--calibrate";

int runStream(std::span<const std::string> args)
{
    // --calibrate belongs to this subcommand only; the shared parser knows the common options.
    std::vector<std::string> common;
    bool calibrate = false;
    // --calibrate is removed wherever it appears, since parseLiveOptions refuses any unknown "--"
    // option.
    for (const std::string& arg : args) {
        if (arg == kCalibrateOption)
            calibrate = true;
        else
            common.push_back(arg);
    }
    const LiveOptions options = parseLiveOptions(common);
    // A device ID is required unless --virtual is given, and more than one is refused.
    if (options.positional.size() > 1 || (options.positional.empty() && !options.useVirtual)) {
        std::cerr << "Usage: corvanta-sensor " << kStreamSubcommand.usage << '\n';
        return 2;
    }
    const QString deviceId = options.positional.empty() ? QLatin1String(VirtualCentral::kDemoSensorId)
                                                        : QString::fromStdString(options.positional.front());
    std::optional<milliseconds> duration;
    if (options.seconds)
        duration = milliseconds {std::llround(*options.seconds * 1000.0)};
    return runOnEventLoop([&options, deviceId, duration, calibrate]() -> QCoro::Task<int> {
        SystemTime time;
        std::unique_ptr<BleCentral> central;
        if (options.useVirtual) {
            auto demo = VirtualCentral::createDemo(time, time, std::make_shared<LiveMotion>());
            // If the lookup finds nothing, the motion source stays as createDemo set it.
            if (VirtualSensor* sensor = demo->device(QLatin1String(VirtualCentral::kDemoSensorId)))
                sensor->setMotionSource(
                    std::make_shared<ScriptedMotion>(ScriptedMotion::Pattern::FigureEight));
            central = std::move(demo);
        } else {
            central = std::make_unique<QtBleCentral>();
        }
        // central moves into the transport, which the service then owns. time fills every time
        // parameter.
        SensorService service(std::make_unique<DesktopTransport>(std::move(central), time, time), time);
        co_return co_await streamSnapshots(
            service, time, deviceId, duration, calibrate, std::cout, std::cerr);
    });
}

} // namespace

QCoro::Task<int> streamSnapshots(SensorService& service, Delay& delay, QString deviceId,
    std::optional<milliseconds> duration, bool calibrate, std::ostream& out, std::ostream& err)
{
    bool connected = false;
    bool linkLost = false;
    int framesWritten = 0;
    // Snapshots are also published for register replies, state changes and calibration commands; a line
    // is written only for a frame not written before.
    std::optional<ImuFrame> lastFrame;
    // The callback captures this coroutine's locals by reference. unsubscribe below runs on every
    // path, since catch (...) stops all exceptions before it.
    const auto unsubscribe = service.onSnapshot([&](const SensorSnapshot& snapshot) {
        // Only states seen after connect returned count as a lost link, so states published while
        // connecting do not end the run.
        if (connected
            && (snapshot.state == QLatin1String("disconnected") || snapshot.state == QLatin1String("error")))
            linkLost = true;
        // Comparing whole optional frames drops snapshots that repeat the last written frame.
        if (!snapshot.frame || snapshot.frame == lastFrame)
            return;
        lastFrame = snapshot.frame;
        // An empty span is passed, and "hex" is then overwritten with the snapshot's text;
        // ordered_json keeps an overwritten key in its original place.
        nlohmann::ordered_json line = realtimeFrameJson(*snapshot.frame, {});
        line["hex"] = snapshot.rawHex;
        line["rateHz"] = snapshot.rateHz;
        line["state"] = snapshot.state.toStdString();
        line["gameInput"] = gameInputJson(snapshot.gameInput);
        out << toJsonLine(line) << '\n';
        out.flush();
        ++framesWritten;
    });

    int status = 0;
    try {
        co_await service.connect(deviceId);
        connected = true;
        if (calibrate)
            service.startCalibration();
        milliseconds waited {0};
        milliseconds quiet {0};
        int framesSeen = framesWritten;
        while (!linkLost && quiet < kStallLimit && (!duration || waited < *duration)) {
            // The last step is cut to what remains. For example, a 250 ms duration waits 100, 100
            // and then 50 ms.
            const milliseconds step = duration ? std::min(kPollInterval, *duration - waited) : kPollInterval;
            co_await delay.wait(step);
            waited += step;
            // quiet grows only across steps in which no new line was written, so repeated frames
            // count as quiet. A stall is reported after 30 empty 100 ms polls.
            quiet = framesWritten == framesSeen ? quiet + step : milliseconds {0};
            framesSeen = framesWritten;
        }
        if (linkLost) {
            err << "corvanta-sensor stream: the sensor's link was lost\n";
            status = 1;
        } else if (quiet >= kStallLimit) {
            // Dividing by 1000 prints the limit in whole seconds, 3 here.
            err << "corvanta-sensor stream: no frames from the sensor for " << kStallLimit.count() / 1000
                << " s\n";
            status = 1;
        }
    } catch (...) {
        const auto error = std::current_exception();
        err << "corvanta-sensor stream: " << errorMessage(error).toStdString() << '\n';
        status = exitStatusForBleFailure(error);
    }
    unsubscribe();
    // There is no disconnect when connect failed or the link is already gone. A failing disconnect
    // is ignored, so the status set above stands.
    if (connected && !linkLost) {
        try {
            co_await service.disconnect();
        } catch (...) {
        }
    }
    co_return status;
}

const Subcommand kStreamSubcommand {
    "stream", "stream [--virtual] [--seconds N] [--calibrate] ID", &runStream};

} // namespace corvanta
