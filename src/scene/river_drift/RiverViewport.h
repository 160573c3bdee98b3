#pragma once

#include <QPointF>

namespace corvanta {

/// The screen the river is drawn on, and how view fractions map onto it. Objects lower on the screen
/// are nearer to the viewer and drawn slightly larger.
struct RiverViewport {
    double width = 1.0;
    double height = 1.0;
    /// min(width, height).
    double scale = 1.0;
    /// Below the page's top band: max(52, 0.1 × height).
    double safeTop = 52.0;

    /// (clamp(x, −0.2, 1.2) × width, clamp(y, −0.4, 1.4) × height).
    [[nodiscard]] QPointF map(double x, double y) const;
};

/// A viewport for a screen of `width` × `height` logical px (each at least 1).
RiverViewport makeRiverViewport(double width, double height);

/// Size factors by the view fraction y (clamped to 0..1, non-finite counts as 0).
double riverObjectFactor(double y);
double riverDecorationFactor(double y);
double riverBoatFactor(double y);
/// The z index of a figure at the view fraction y: lower on the screen is nearer and drawn later.
int riverZIndex(double y);

} // namespace corvanta
