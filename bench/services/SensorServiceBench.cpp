/*
 * Times one realtime frame passing from the scripted transport through SensorService to four
 * snapshot subscribers. Setup connects the service under virtual time, subscribes the sinks,
 * starts calibration and feeds it sixty identical frames. The timed loop then cycles through
 * sixteen frames encoded in advance.
 */
#include "protocol/FrameEncoder.h"
#include "sensor/ScriptedTransport.h"
#include "sensor/SensorService.h"

#include <benchmark/benchmark.h>

#include <array>

namespace corvanta {
namespace {

/// Realtime frame -> assembler -> parser -> rate window -> mapper -> snapshot -> 4 subscribers, with the
/// service connected and calibrated so that every stage does its full work. Target: under 2 µs.
void BM_NotificationToPublishedSnapshot(benchmark::State& state)
{
    VirtualTime time;
    auto owned = std::make_unique<testing::ScriptedTransport>(time);
    testing::ScriptedTransport& transport = *owned;
    SensorService service(std::move(owned), time);
    const QCoro::Task<> connect = service.connect("bench");
    time.advance(std::chrono::milliseconds(10));
    if (service.state() != sensor_state::kConnected) {
        state.SkipWithError("the scripted sensor did not connect");
        return;
    }

    std::array<double, 4> sinks {};
    std::array<SensorService::Unsubscribe, 4> subscriptions;
    for (std::size_t i = 0; i < subscriptions.size(); ++i) {
        subscriptions[i] = service.onSnapshot([&sinks, i](const SensorSnapshot& snapshot) {
            sinks[i] += snapshot.gameInput.x + snapshot.rateHz;
        });
    }

    // Frames are encoded once, outside the timed loop. angleX rises by 0.4 and angleY falls by 1.5
    // per frame, so frame 15 holds 3.0 and -10.5.
    std::array<FrameBytes, 16> frames {};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        ImuFrame frame;
        frame.angleX = -3.0 + static_cast<double>(i) * 0.4;
        frame.angleY = 12.0 - static_cast<double>(i) * 1.5;
        frames[i] = encodeRealtimeFrame(frame);
    }
    // Timestamps rise by 20 per frame through calibration and the timed loop alike, so no
    // timestamp repeats.
    double timestamp = 1'000'000.0;
    service.startCalibration();
    for (int i = 0; i < 60; ++i, timestamp += 20.0)
        transport.emitFrame(frames[0], timestamp);

    std::size_t next = 0;
    for (auto _ : state) {
        transport.emitFrame(frames[next], timestamp);
        timestamp += 20.0;
        // Wraps from 15 back to 0, repeating the frames in order.
        next = (next + 1) % frames.size();
    }
    // Keeps the subscribers' sums from being optimised away.
    benchmark::DoNotOptimize(sinks);
    state.counters["rateHz"] = service.getSnapshot().rateHz;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NotificationToPublishedSnapshot);

} // namespace
} // namespace corvanta
