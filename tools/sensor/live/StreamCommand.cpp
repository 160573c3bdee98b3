#include "StreamCommand.h"

#include "FrameJson.h"
#include "LiveCommands.h"
#include "SensorTransportError.h"
#include "ble/QtBleCentral.h"
#include "protocol/FrameAssembler.h"
#include "protocol/RealtimeFrameParser.h"
#include "protocol/RegisterFrameParser.h"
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

int runStream(std::span<const std::string> args)
{
    const LiveOptions options = parseLiveOptions(args);
    if (options.positional.size() > 1 || (options.positional.empty() && !options.useVirtual)) {
        std::cerr << "usage: corvanta-sensor " << kStreamSubcommand.usage << '\n';
        return 2;
    }
    const QString deviceId = options.positional.empty() ? QLatin1String(VirtualCentral::kDemoSensorId)
                                                        : QString::fromStdString(options.positional.front());
    std::optional<milliseconds> duration;
    if (options.seconds)
        duration = milliseconds {std::llround(*options.seconds * 1000.0)};
    return runOnEventLoop([&options, deviceId, duration]() -> QCoro::Task<int> {
        SystemTime time;
        std::unique_ptr<BleCentral> central;
        if (options.useVirtual) {
            auto demo = VirtualCentral::createDemo(time, time, std::make_shared<LiveMotion>());
            if (VirtualSensor* sensor = demo->device(QLatin1String(VirtualCentral::kDemoSensorId)))
                sensor->setMotionSource(
                    std::make_shared<ScriptedMotion>(ScriptedMotion::Pattern::FigureEight));
            central = std::move(demo);
        } else {
            central = std::make_unique<QtBleCentral>();
        }
        DesktopTransport transport(std::move(central), time, time);
        co_return co_await streamFrames(transport, time, deviceId, duration, std::cout, std::cerr);
    });
}

} // namespace

QCoro::Task<int> streamFrames(SensorTransport& transport, Delay& delay, QString deviceId,
    std::optional<milliseconds> duration, std::ostream& out, std::ostream& err)
{
    FrameAssembler assembler;
    bool connected = false;
    bool linkLost = false;
    const auto stopData = transport.onData([&](const SensorDataEvent& event) {
        for (const RawFrame& raw : assembler.push(event.data, event.timestamp)) {
            if (const auto frame = RealtimeFrameParser::parseRealtimeFrame(raw.bytes, raw.timestamp))
                out << toJsonLine(realtimeFrameJson(*frame, raw.bytes)) << '\n';
            else if (const auto reply = RegisterFrameParser::parse(raw.bytes, raw.timestamp))
                out << toJsonLine(registerReplyJson(*reply, raw.bytes)) << '\n';
        }
        out.flush();
    });
    const auto stopState = transport.onStateChanged([&](const QString& state) {
        if (connected && (state == QLatin1String("disconnected") || state == QLatin1String("error")))
            linkLost = true;
    });

    int status = 0;
    try {
        co_await transport.connect(deviceId);
        connected = true;
        milliseconds waited {0};
        while (!linkLost && (!duration || waited < *duration)) {
            const milliseconds step = duration ? std::min(kPollInterval, *duration - waited) : kPollInterval;
            co_await delay.wait(step);
            waited += step;
        }
        if (linkLost) {
            err << "corvanta-sensor stream: the sensor's link was lost\n";
            status = 1;
        }
    } catch (...) {
        const auto error = std::current_exception();
        err << "corvanta-sensor stream: " << errorMessage(error).toStdString() << '\n';
        status = exitStatusForBleFailure(error);
    }
    stopData();
    stopState();
    if (connected && !linkLost) {
        try {
            co_await transport.disconnect();
        } catch (...) {
        }
    }
    co_return status;
}

const Subcommand kStreamSubcommand {"stream", "stream [--virtual] [--seconds N] ID", &runStream};

} // namespace corvanta
