#pragma once

#include "games/InteractionLayout.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <cmath>
#include <cstdlib>

namespace corvanta {

/// Whether each channel is within `tolerance` of the expected colour: close enough for antialiasing and
/// blending, far enough apart to tell the scenes' colours from each other.
inline bool near(const QColor& actual, const QColor& expected, int tolerance)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

/// Pixels in `area` near `color`.
inline int countNear(const QImage& image, const QRect& area, const QColor& color, int tolerance)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (near(image.pixelColor(x, y), color, tolerance))
                ++count;
        }
    }
    return count;
}

/// The pixel under a screen point, rounded to the nearest pixel.
inline QColor at(const QImage& image, ScreenPoint point)
{
    return image.pixelColor(static_cast<int>(std::lround(point.x)), static_cast<int>(std::lround(point.y)));
}

} // namespace corvanta
