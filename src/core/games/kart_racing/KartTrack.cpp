/*
 * Builds the fixed eight-segment track by scaling a table of fractions to a length, and finds the
 * segment holding a distance with a linear scan. Each start in the table equals the previous start
 * plus its length, so the segments tile 0..trackLength with no gap.
 */
#include "games/kart_racing/KartTrack.h"

#include "training/TrainingError.h"

#include <array>
#include <cmath>

namespace corvanta {

namespace {

struct SegmentShape {
    const char* id;
    double start;
    double length;
    double curvature;
    int environmentVariant;
};

// Fractions of the track length.
constexpr std::array<SegmentShape, 8> kShapes {{
    {"start-straight", 0.0, 0.15, 0.0, 0},
    {"gentle-left", 0.15, 0.15, -0.16, 1},
    {"middle-straight", 0.3, 0.15, 0.0, 2},
    {"gentle-right", 0.45, 0.15, 0.16, 3},
    {"long-straight", 0.6, 0.15, 0.0, 0},
    {"s-left", 0.75, 0.065, -0.12, 1},
    {"s-right", 0.815, 0.065, 0.12, 2},
    {"finish-straight", 0.88, 0.12, 0.0, 3},
}};

} // namespace

KartTrack buildKartTrack(double trackLength)
{
    KartTrack track;
    track.reserve(kShapes.size());
    for (const SegmentShape& shape : kShapes) {
        // Each entry is scaled by trackLength, and roadWidth is always 1.0. With length 2000,
        // "gentle-left" covers 300..600.
        track.push_back({shape.id, shape.start * trackLength, shape.length * trackLength, shape.curvature,
            1.0, shape.environmentVariant});
    }
    return track;
}

const TrackSegment& segmentAt(const KartTrack& track, double distance)
{
    if (track.empty()) {
        throw TrainingError("卡丁车赛道至少需要一个赛段。");
    }
    const double d = std::isfinite(distance) ? distance : 0.0;
    // A negative distance maps to the first segment.
    if (d < track.front().startDistance) {
        return track.front();
    }
    for (const TrackSegment& segment : track) {
        if (segment.startDistance <= d && d < segment.startDistance + segment.length) {
            return segment;
        }
    }
    // A distance at or past the end of the track reaches this line, because each segment's end is
    // exclusive; exactly trackLength returns "finish-straight".
    return track.back();
}

} // namespace corvanta
