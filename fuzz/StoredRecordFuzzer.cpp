// Fuzz target for a stored training record as the history replays it: any bytes read as JSON, the
// replay and the game configuration sanitised, and the target reach replay player loaded and played.
//
// Besides crashes (a stored record is outside input: files, storage) it checks the sanitiser's and the
// player's promises: the limits on samples, events and targets hold, samples lie in -1..1 at whole
// non-negative milliseconds, a sanitised replay stores and sanitises back to itself, every target sits
// at exactly one place, and a frame's path lies inside its time window.
#include "FuzzCheck.h"
#include "games/target_reach/TargetReachReplayPlayer.h"
#include "replay/ReplaySampling.h"
#include "replay/ReplaySanitizer.h"
#include "training/JsonNumber.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

using corvanta::fuzz::require;
using Json = nlohmann::ordered_json;

void checkSanitized(const corvanta::ReplayRecord& replay)
{
    require(replay.samples.size() <= corvanta::kMaxReplaySamples, "too many samples kept");
    require(replay.events.size() <= corvanta::kMaxReplayEvents, "too many events kept");
    require(replay.durationMs >= 0 && replay.sampleRateHz >= 0, "negative duration or rate");
    for (const corvanta::ReplaySample& sample : replay.samples) {
        require(std::isfinite(sample.elapsedMs) && sample.elapsedMs >= 0.0
                && sample.elapsedMs == std::round(sample.elapsedMs),
            "sample time not a whole non-negative millisecond");
        require(sample.x >= -1.0 && sample.x <= 1.0 && sample.y >= -1.0 && sample.y <= 1.0,
            "sample outside -1..1");
    }
    for (const corvanta::ReplayEvent& event : replay.events) {
        require(std::isfinite(event.elapsedMs) && event.elapsedMs >= 0.0, "event time not usable");
    }
}

void checkPlayer(corvanta::TargetReachReplayPlayer& player)
{
    const auto& targets = player.allTargets();
    require(targets.size() <= corvanta::TargetReachReplayPlayer::kMaxTargets, "too many targets counted");
    std::size_t placed = 0;
    for (const corvanta::TargetPlace& place : player.targetPlaces()) {
        require(!place.attempts.empty(), "a place without targets");
        placed += place.attempts.size();
    }
    require(placed == targets.size(), "targets and places disagree");
    require(player.fullTrajectory().size() <= 1800, "trajectory not thinned");
    require(player.config().targetRadius > 0.0 && std::isfinite(player.config().targetRadius),
        "unusable target radius");

    const double duration = player.getSnapshot().durationMs;
    for (const double t : {-1.0, 0.0, duration / 2.0, duration, duration + 1.0}) {
        const corvanta::TargetReachReplayFrame frame = player.frameAt(t);
        require(frame.currentTarget == player.targetAt(t), "frame and targetAt disagree");
        for (const corvanta::ReplaySample& sample : frame.path) {
            require(sample.elapsedMs >= frame.currentTargetStartedAt && sample.elapsedMs <= t,
                "path sample outside the current target's window");
        }
    }
    player.setMode(corvanta::ReplayMode::Trajectory);
    player.play(0.0);
    player.tick(16.0);
    player.seek(duration / 3.0);
    player.setPlaybackRate(2.0);
    player.tick(1.0e9);
    require(player.getSnapshot().currentTimeMs <= std::max(0.0, duration), "time beyond the end");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Json record = Json::parse(data, data + size, nullptr, false);
    if (record.is_discarded()) {
        return 0;
    }
    static const Json kAbsent;
    const Json* replayField = corvanta::findField(record, "replay");
    const Json& replay = replayField != nullptr ? *replayField : kAbsent;

    const corvanta::ReplayRecord sanitized = corvanta::sanitizeReplay(replay);
    checkSanitized(sanitized);
    require(corvanta::sanitizeReplay(sanitized.toJson()) == sanitized,
        "stored replay does not read back as itself");
    // The record as a whole, as a store keeps it: depth-limited, so nothing below recurses unboundedly.
    corvanta::sanitizeValue(record);

    corvanta::TargetReachReplayPlayer player;
    player.load(replay, corvanta::sanitizeGameConfig(record));
    checkPlayer(player);
    return 0;
}
