/*
 * Builds a raceable ghost by re-running a stored record's replay through its game's replay player,
 * then answers time queries against the result. fromRecord checks the record and dispatches on
 * gameId to one builder per game. It rejects the record when the player throws or no poses result.
 * Each builder fills m_poses with positions and m_progress with cumulative progress points.
 * poseAt, trail and progressAt binary-search these by time, reachedAt searches progress by value,
 * and gapAt combines them into a signed gap in the game's unit.
 */
#include "ghost/GhostRun.h"

#include "games/kart_racing/KartReplayPlayer.h"
#include "games/river_drift/RiverReplayPlayer.h"
#include "games/target_reach/TargetReachReplayPlayer.h"
#include "games/trajectory_follow/TrajectoryConfig.h"
#include "games/trajectory_follow/TrajectoryReplayPlayer.h"
#include "records/TrainingRecord.h"
#include "replay/ReplaySampling.h"
#include "training/JsonNumber.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>

namespace corvanta {

namespace {

using Json = nlohmann::ordered_json;

/// The stored configuration's value where it is a finite number above 0, else `fallback`.
double positiveField(const Json& config, const char* key, double fallback)
{
    const auto value = finiteField(config, key);
    // A missing, zero or negative value falls back to the default.
    return value && *value > 0.0 ? *value : fallback;
}

std::vector<GhostPose> posesOfSamples(const std::vector<ReplaySample>& samples)
{
    std::vector<GhostPose> poses;
    poses.reserve(samples.size());
    for (const ReplaySample& sample : samples)
        poses.push_back({sample.elapsedMs, sample.x, sample.y});
    return poses;
}

} // namespace

std::optional<GhostRun> GhostRun::fromRecord(const Json& record)
{
    if (!record.is_object())
        return std::nullopt;
    const auto id = recordId(record);
    const auto gameId = record.find("gameId");
    const auto replay = record.find("replay");
    if (!id || gameId == record.end() || !gameId->is_string() || replay == record.end()
        || !replay->is_object())
        return std::nullopt;
    // A record without gameConfig passes null to the players.
    const Json config = record.value("gameConfig", Json());
    GhostRun run;
    run.m_sessionId = *id;
    run.m_gameId = gameId->get<std::string>();
    // An unknown game id builds nothing, so m_poses stays empty and the check below rejects the
    // record.
    try {
        if (run.m_gameId == "kart-racing")
            run.buildKart(*replay, config);
        else if (run.m_gameId == "river-drift")
            run.buildRiver(*replay, config);
        else if (run.m_gameId == "target-reach")
            run.buildTargetReach(*replay, config);
        else if (run.m_gameId == "trajectory-follow")
            run.buildTrajectory(*replay, config);
    } catch (const std::exception&) {
        // A replay its game's player refuses is a damaged record: no ghost from it.
        return std::nullopt;
    }
    // Every returned run therefore has at least one pose, which poseAt's front() relies on.
    if (run.m_poses.empty())
        return std::nullopt;
    return run;
}

void GhostRun::buildKart(const Json& replay, const Json& config)
{
    KartReplayPlayer player;
    player.load(replay, config);
    double furthest = 0.0;
    for (const KartReplayFrame& frame : player.frames()) {
        m_poses.push_back({frame.elapsedMs, frame.kart.lateral, frame.kart.distance});
        // A running maximum keeps progress non-decreasing even if distance dips; for example, 120
        // then 118 records 120 then 120. reachedAt's partition_point needs this.
        furthest = std::max(furthest, frame.kart.distance);
        m_progress.push_back({frame.elapsedMs, furthest});
    }
}

void GhostRun::buildRiver(const Json& replay, const Json& config)
{
    RiverReplayPlayer player;
    player.load(replay, config);
    for (const RiverReplayFrame& frame : player.frames())
        m_poses.push_back({frame.elapsedMs, frame.boat.x, frame.boat.y});
    double coins = 0.0;
    for (const ReplayEvent& event : player.events()) {
        if (event.type == "coin-collected")
            m_progress.push_back({event.elapsedMs, coins += 1.0});
    }
}

void GhostRun::buildTargetReach(const Json& replay, const Json& config)
{
    TargetReachReplayPlayer player;
    player.load(replay, config);
    // Without a loaded record nothing is filled, and fromRecord rejects the run.
    if (const ReplayRecord* record = player.replay()) {
        m_poses = posesOfSamples(record->samples);
        double reached = 0.0;
        for (const ReplayEvent& event : record->events) {
            if (event.type == "target-success")
                m_progress.push_back({event.elapsedMs, reached += 1.0});
        }
    }
}

void GhostRun::buildTrajectory(const Json& replay, const Json& config)
{
    TrajectoryReplayPlayer player;
    player.load(replay, config);
    const ReplayRecord* record = player.replay();
    const auto& reference = player.referenceSamples();
    if (record == nullptr || reference.empty() || record->samples.empty())
        return;
    m_poses = posesOfSamples(record->samples);
    // The live game measures its distance to the guide on this grid; the ghost is measured alike.
    const TrajectoryConfig defaults;
    const double tolerance = positiveField(config, "toleranceRadius", defaults.toleranceRadius);
    const double interval
        = std::max(1.0, positiveField(config, "metricSampleIntervalMs", defaults.metricSampleIntervalMs));
    // With durationMs 10000 and interval 100, steps is 100. The loop then checks 101 grid points
    // from 0 to 10000 ms, and each in-range point adds a whole interval.
    const auto steps = static_cast<std::size_t>(static_cast<double>(record->durationMs) / interval);
    double inRange = 0.0;
    for (std::size_t step = 0; step <= steps; ++step) {
        const double u = static_cast<double>(step) * interval;
        const auto input = sampleAt(record->samples, u);
        const auto guide = sampleAt(reference, u);
        // If either the input or the guide has no point, the step counts as out of range, but a
        // progress point is still recorded.
        if (input && guide && std::hypot(input->x - guide->x, input->y - guide->y) <= tolerance)
            inRange += interval;
        m_progress.push_back({u, inRange});
    }
}

const GhostPose& GhostRun::poseAt(double t) const
{
    // For example, with poses at 0, 50 and 100 ms, t = 75 gives the 50 ms pose, and t = -10 gives
    // the first pose.
    const auto after = std::upper_bound(m_poses.begin(), m_poses.end(), t,
        [](double time, const GhostPose& pose) { return time < pose.elapsedMs; });
    return after == m_poses.begin() ? m_poses.front() : *std::prev(after);
}

std::span<const GhostPose> GhostRun::trail(double t, double windowMs) const
{
    const auto byTime = [](const GhostPose& pose, double time) { return pose.elapsedMs <= time; };
    // The predicate `elapsedMs <= time` makes both searches skip poses at or before their bound.
    // The span therefore covers (t − windowMs, t]; for example, with poses every 500 ms, t = 3000
    // and window 1000 give 2500 and 3000.
    const auto first = std::lower_bound(m_poses.begin(), m_poses.end(), t - windowMs, byTime);
    const auto last = std::lower_bound(first, m_poses.end(), t, byTime);
    return {first, last};
}

double GhostRun::progressAt(double t) const
{
    const auto after = std::upper_bound(m_progress.begin(), m_progress.end(), t,
        [](double time, const ProgressPoint& point) { return time < point.elapsedMs; });
    // Before the first progress point the ghost has made no progress.
    return after == m_progress.begin() ? 0.0 : std::prev(after)->value;
}

std::optional<double> GhostRun::reachedAt(double value) const
{
    // This finds the first point whose value reaches the target, which requires the values to be
    // non-decreasing.
    const auto reached = std::partition_point(m_progress.begin(), m_progress.end(),
        [value](const ProgressPoint& point) { return point.value < value; });
    if (reached == m_progress.end())
        return std::nullopt;
    if (reached == m_progress.begin())
        return reached->elapsedMs;
    const ProgressPoint& before = *std::prev(reached);
    // Here before.value < value <= reached->value, so the divisor is never zero. For example,
    // (1000 ms, 100 m) and (1500 ms, 150 m) with a value of 120 give share 0.4 and 1200 ms.
    const double share = (value - before.value) / (reached->value - before.value);
    return before.elapsedMs + share * (reached->elapsedMs - before.elapsedMs);
}

GhostGap GhostRun::gapAt(double liveProgress, double t) const
{
    if (m_gameId == "kart-racing") {
        // Time is the fairer figure on a fixed track: when the ghost passed the live kart's spot.
        if (const auto at = reachedAt(liveProgress))
            return {(*at - t) / 1000.0, GhostGap::Unit::Seconds};
        const double furthest = m_progress.empty() ? 0.0 : m_progress.back().value;
        // Once the live kart is beyond anything the ghost reached, the gap is given in metres past
        // the ghost's furthest point.
        return {liveProgress - furthest, GhostGap::Unit::Metres};
    }
    const double difference = liveProgress - progressAt(t);
    if (m_gameId == "river-drift")
        return {difference, GhostGap::Unit::Coins};
    if (m_gameId == "target-reach")
        return {difference, GhostGap::Unit::Targets};
    // Trajectory follow, and any other game, compares milliseconds in range and shows the
    // difference in seconds.
    return {difference / 1000.0, GhostGap::Unit::Seconds};
}

} // namespace corvanta
