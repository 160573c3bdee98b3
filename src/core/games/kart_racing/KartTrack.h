#pragma once

#include <string>
#include <vector>

namespace corvanta {

/// One piece of the track. Curvature is signed: negative bends left, positive bends right.
struct TrackSegment {
    std::string id;
    double startDistance = 0.0;
    double length = 0.0;
    double curvature = 0.0;
    double roadWidth = 1.0;
    /// 0..3; carried for later use, nothing draws or decides by it.
    int environmentVariant = 0;
};

using KartTrack = std::vector<TrackSegment>;

/// The fixed eight-segment track scaled to `trackLength`.
KartTrack buildKartTrack(double trackLength);

/// The segment holding `distance` (start ≤ distance < start + length). Before the first segment: the
/// first; beyond every segment: the last; a non-finite distance counts as 0. Throws
/// TrainingError("卡丁车赛道至少需要一个赛段。") for an empty track.
const TrackSegment& segmentAt(const KartTrack& track, double distance);

} // namespace corvanta
