/*
 * Replays a trajectory follow session against the figure that was shown at the time. prepare()
 * takes the reference path from the first "reference-path" event into m_reference and bumps a
 * version counter. frameAt(), fullTrajectory() and trackingSegments() then measure the stored
 * input samples against that reference. The stored configuration is ignored, so bandOf() uses the
 * default tolerance. Paths meant for drawing go through downsample(), but bands compare each
 * downsampled input sample against the full reference.
 */
#include "games/trajectory_follow/TrajectoryReplayPlayer.h"

#include "games/trajectory_follow/TrajectoryConfig.h"
#include "replay/ReplaySampling.h"
#include "training/JsonNumber.h"
#include "training/TrainingError.h"
#include "training/TrainingFormat.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

namespace {

constexpr const char* kMissingPath = "轨迹回放缺少训练时保存的参考路径。";

/// The usable points of a stored "reference-path" payload: finite elapsedMs, x and y, the time rounded
/// and at least 0, the position clamped to the input range, sorted by time.
std::vector<ReplaySample> referenceFrom(const nlohmann::ordered_json& payload)
{
    std::vector<ReplaySample> samples;
    // A missing field, or one that is not a list, yields no samples, which prepare() turns into an
    // error.
    const nlohmann::ordered_json* list = findField(payload, "samples");
    if (list == nullptr || !list->is_array()) {
        return samples;
    }
    samples.reserve(list->size());
    for (const nlohmann::ordered_json& entry : *list) {
        const auto elapsedMs = finiteField(entry, "elapsedMs");
        const auto x = finiteField(entry, "x");
        const auto y = finiteField(entry, "y");
        // An entry lacking any of the three finite numbers is dropped, not filled with zeros.
        if (!elapsedMs || !x || !y) {
            continue;
        }
        // Times are rounded to whole milliseconds and negative ones become 0; for example, -3.4
        // becomes 0 and 12.6 becomes 13. A coordinate of 1.7 clamps to 1.
        samples.push_back(
            {std::max(0.0, std::round(*elapsedMs)), clamp(*x, -1.0, 1.0), clamp(*y, -1.0, 1.0)});
    }
    // Sorts the reference by time even when it was stored out of order; the stable sort keeps
    // entries with equal times in their stored order.
    std::stable_sort(samples.begin(), samples.end(),
        [](const ReplaySample& a, const ReplaySample& b) { return a.elapsedMs < b.elapsedMs; });
    return samples;
}

} // namespace

void TrajectoryReplayPlayer::prepare(const ReplayRecord& replay, const nlohmann::ordered_json& /*gameConfig*/)
{
    // Clearing and bumping the version before anything can throw means a failed load leaves an
    // empty reference under a new version. isPlayable() then reports false and drawings drop the
    // old path.
    m_reference.clear();
    ++m_referenceVersion;
    const auto event = std::find_if(replay.events.begin(), replay.events.end(),
        [](const ReplayEvent& candidate) { return candidate.type == "reference-path"; });
    // Only the first matching event is used; if it has no payload, the path counts as missing.
    if (event != replay.events.end() && event->payload) {
        m_reference = referenceFrom(*event->payload);
    }
    if (m_reference.empty()) {
        throw TrainingError(kMissingPath);
    }
}

std::vector<ReplaySample> TrajectoryReplayPlayer::referencePath() const
{
    return downsample(m_reference);
}

TrajectoryReplayFrame TrajectoryReplayPlayer::frameAt(double t) const
{
    TrajectoryReplayFrame frame;
    // The guide comes from the reference alone, so it is filled even when no replay record is
    // loaded.
    frame.guide = sampleAt(m_reference, t);
    const ReplayRecord* record = replay();
    if (record == nullptr) {
        return frame;
    }
    frame.dot = sampleAt(record->samples, t);
    // The window start is clamped at 0; for example, t = 4000 gives samples from 1500 to 4000,
    // while t = 1000 gives 0 to 1000. Both bounds are inclusive.
    const double from = std::max(0.0, t - kDynamicPathWindowMs);
    // Stored samples keep their stored order, which a damaged record may not have sorted: filter, not search.
    for (const ReplaySample& sample : record->samples) {
        if (sample.elapsedMs >= from && sample.elapsedMs <= t) {
            frame.path.push_back(sample);
        }
    }
    return frame;
}

std::vector<ReplaySample> TrajectoryReplayPlayer::fullTrajectory() const
{
    const ReplayRecord* record = replay();
    return record ? downsample(record->samples) : std::vector<ReplaySample> {};
}

TrackingBand TrajectoryReplayPlayer::bandOf(
    const ReplaySample& sample, std::span<const ReplaySample> reference)
{
    // The player ignores the stored configuration, so the bands follow the default tolerance.
    const double tolerance = TrajectoryConfig {}.toleranceRadius;
    // When sampleAt gives no guide point, the sample is counted as in range.
    const auto guide = sampleAt(reference, sample.elapsedMs);
    if (!guide) {
        return TrackingBand::InRange;
    }
    // The error is the straight-line distance in input units. With a tolerance of 0.1, an error of
    // 0.08 is InRange, 0.15 is Near and 0.25 is Off.
    const double error = std::hypot(sample.x - guide->x, sample.y - guide->y);
    if (error <= tolerance) {
        return TrackingBand::InRange;
    }
    return error <= 2.0 * tolerance ? TrackingBand::Near : TrackingBand::Off;
}

std::vector<TrackingSegment> TrajectoryReplayPlayer::trackingSegments() const
{
    std::vector<TrackingSegment> segments;
    for (const ReplaySample& sample : fullTrajectory()) {
        const TrackingBand band = bandOf(sample, m_reference);
        // A band change opens a new segment that starts with the previous segment's last point.
        // For example, bands In, In, Near give segments [s0, s1] and [s1, s2], so the drawn line
        // has no gap.
        if (segments.empty() || segments.back().band != band) {
            TrackingSegment next {band, {}};
            if (!segments.empty()) {
                next.points.push_back(segments.back().points.back());
            }
            segments.push_back(std::move(next));
        }
        segments.back().points.push_back(sample);
    }
    return segments;
}

ScreenPoint TrajectoryReplayPlayer::toScreen(const ReplaySample& point, double width, double height)
{
    return trajectoryToScreen(point.x, point.y, width, height, kScreenMargin);
}

} // namespace corvanta
