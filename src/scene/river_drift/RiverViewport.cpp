/*
 * Maps view fractions of the river scene onto screen pixels and turns depth into size factors and
 * draw order. Every helper bounds its input first, so extreme or non-finite values still give a
 * usable size, scale or z index.
 */
#include "scene/river_drift/RiverViewport.h"

#include "training/TrainingFormat.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

namespace {

double depthOf(double y)
{
    return std::isfinite(y) ? clamp(y, 0.0, 1.0) : 0.0;
}

double finiteSide(double side)
{
    return std::isfinite(side) ? std::max(1.0, side) : 1.0;
}

} // namespace

QPointF RiverViewport::map(double x, double y) const
{
    return {clamp(x, -0.2, 1.2) * width, clamp(y, -0.4, 1.4) * height};
}

RiverViewport makeRiverViewport(double width, double height)
{
    RiverViewport viewport;
    viewport.width = finiteSide(width);
    viewport.height = finiteSide(height);
    viewport.scale = std::min(viewport.width, viewport.height);
    // A height of 800 gives 80; below 520 the floor of 52 wins.
    viewport.safeTop = std::max(52.0, 0.1 * viewport.height);
    return viewport;
}

double riverObjectFactor(double y)
{
    return 0.82 + 0.3 * depthOf(y);
}

double riverDecorationFactor(double y)
{
    return 0.88 + 0.2 * depthOf(y);
}

double riverBoatFactor(double y)
{
    return 0.97 + 0.06 * depthOf(y);
}

int riverZIndex(double y)
{
    // Three decimals of y survive: 0.4567 gives 457.
    return static_cast<int>(std::lround(clamp(y, -10.0, 10.0) * 1000.0));
}

} // namespace corvanta
