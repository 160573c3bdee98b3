#pragma once

#include "games/kart_racing/KartTrack.h"

#include <optional>
#include <string_view>

namespace corvanta {

/// The screen a kart frame is drawn on: the horizon at 0.24 of the height, the kart line at 0.76, the
/// road's near end at 0.93.
struct KartViewport {
    double width = 1.0;
    double height = 1.0;
    double scale = 1.0;
    double horizonY = 0.24;
    double kartY = 0.76;
    double roadBottomY = 0.93;
    double safeTop = 52.0;
};

KartViewport makeKartViewport(double width, double height);

/// One horizontal cut through the road at a depth.
struct RoadSlice {
    double centre = 0.0;
    double halfWidth = 0.0;
    double curbWidth = 0.0;
    double left = 0.0;
    double right = 0.0;
    double y = 0.0;
};

struct ProjectedEntity {
    double x = 0.0;
    double y = 0.0;
    double scale = 1.0;
    double depth = 1.0;
};

/// The pseudo-3D projection of the kart scene. Depth 1 is the kart line, 0 the horizon; `visible` is the
/// distance seen ahead (spawnLookAheadDistance).
class KartProjection {
public:
    KartProjection(const KartViewport& viewport, const KartTrack& track, double kartDistance, double visible);

    [[nodiscard]] const KartViewport& viewport() const { return m_viewport; }
    [[nodiscard]] double visibleDistance() const { return m_visible; }

    /// None when `ahead` is not finite, below −4 or beyond the visible distance.
    [[nodiscard]] std::optional<double> depthOf(double ahead) const;
    /// horizonY + d^1.65 × (kartY − horizonY).
    [[nodiscard]] double yAt(double depth) const;
    /// width × (0.055 + d^1.08 × 0.4).
    [[nodiscard]] double halfWidthAt(double depth) const;
    /// 0.18 + d^1.35 × 0.92.
    [[nodiscard]] static double spriteScaleAt(double depth);
    /// The road's sideways shift (in half-widths, −0.85..0.85) from the curves within `ahead`.
    [[nodiscard]] double bendOffset(double ahead) const;
    [[nodiscard]] RoadSlice sliceAt(double ahead, double depth) const;
    /// None when the entity is out of view.
    [[nodiscard]] std::optional<ProjectedEntity> project(double entityDistance, double lateral) const;
    /// The kart's x: width / 2 + lateral × 0.88 × the half-width at depth 1.
    [[nodiscard]] double kartX(double lateral) const;

private:
    KartViewport m_viewport;
    const KartTrack& m_track;
    double m_kartDistance;
    double m_visible;
};

/// A stable animation phase 0..6.27 from an entity id (31-hash of its UTF-16 code units).
double entityPhase(std::string_view utf8Id);

} // namespace corvanta
