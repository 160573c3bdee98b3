// One realtime frame from notification bytes to game input: assembler, parser, calibrated mapper.
#include "motion/MotionMapper.h"
#include "protocol/FrameAssembler.h"
#include "protocol/FrameEncoder.h"
#include "protocol/RealtimeFrameParser.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corvanta {
namespace {

// The benchmark cycles through these frames by index modulo their count, so the input pattern
// repeats every 256 iterations.
constexpr std::size_t kDistinctFrames = 256;

/// Frames sweeping the tilt through the dead zones and beyond the range limits.
std::vector<FrameBytes> sweepFrames()
{
    std::vector<FrameBytes> frames;
    for (std::size_t i = 0; i < kDistinctFrames; ++i) {
        // Phase runs from 0 up to just under 2π across the set; angleY uses three times the phase,
        // so it swings three times per cycle while angleX swings once, each within ±25.
        const double phase = static_cast<double>(i) / kDistinctFrames * 2.0 * 3.14159265358979;
        ImuFrame frame;
        frame.accZ = 1.0;
        frame.gyroX = 30.0 * std::cos(phase);
        frame.angleX = 25.0 * std::sin(phase);
        frame.angleY = 25.0 * std::cos(3.0 * phase);
        frames.push_back(encodeRealtimeFrame(frame));
    }
    return frames;
}

// Feeds 51 neutral frames 20 ms apart (timestamps 0 to 1000) after starting calibration;
// runPipeline then starts at 2000, so timestamps keep rising past the calibration frames.
MotionMapper calibratedMapper()
{
    MotionMapper mapper;
    mapper.startCalibration();
    ImuFrame neutral;
    for (int i = 0; i <= 50; ++i) {
        neutral.timestamp = 20.0 * i;
        mapper.process(neutral, true);
    }
    return mapper;
}

void runPipeline(benchmark::State& state, std::size_t firstChunkLength)
{
    const std::vector<FrameBytes> frames = sweepFrames();
    FrameAssembler assembler;
    MotionMapper mapper = calibratedMapper();
    double timestamp = 2000.0;
    std::size_t index = 0;
    std::size_t produced = 0;

    // The assembler may return zero, one or more complete frames per push; only frames the parser
    // accepts reach the mapper and count as produced.
    const auto deliver = [&](std::span<const std::uint8_t> chunk) {
        for (const RawFrame& raw : assembler.push(chunk, timestamp)) {
            if (const auto frame = RealtimeFrameParser::parseRealtimeFrame(raw.bytes, raw.timestamp)) {
                GameInput input = mapper.process(*frame, true);
                benchmark::DoNotOptimize(input);
                ++produced;
            }
        }
    };

    for (auto _ : state) {
        const std::span<const std::uint8_t> bytes(frames[index]);
        // With the whole-chunk case passing 20, no split happens; with 7, each frame arrives in
        // two pushes, so the assembler must carry the first part over to the next push.
        if (firstChunkLength < bytes.size()) {
            deliver(bytes.first(firstChunkLength));
            deliver(bytes.subspan(firstChunkLength));
        } else {
            deliver(bytes);
        }
        timestamp += 20.0;
        index = (index + 1) % frames.size();
    }
    // Each iteration delivers one encoded frame, so any count other than the iteration count means
    // a frame was dropped or duplicated.
    if (produced != static_cast<std::size_t>(state.iterations())) {
        state.SkipWithError("a frame was lost");
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(produced));
}

void BM_FrameToGameInputWholeChunk(benchmark::State& state)
{
    runPipeline(state, 20);
}

void BM_FrameToGameInputSplit7And13(benchmark::State& state)
{
    runPipeline(state, 7);
}

BENCHMARK(BM_FrameToGameInputWholeChunk);
BENCHMARK(BM_FrameToGameInputSplit7And13);

} // namespace
} // namespace corvanta
