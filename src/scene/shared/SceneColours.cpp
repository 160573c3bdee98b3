/*
 * Colour helpers shared by the scenes: alpha changes, pre-blending over an opaque base, and
 * vertical gradients.
 */
#include "scene/shared/SceneColours.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

QColor withAlpha(QColor colour, double alpha)
{
    // A non-finite alpha becomes 0, a fully transparent colour.
    colour.setAlphaF(static_cast<float>(std::clamp(std::isfinite(alpha) ? alpha : 0.0, 0.0, 1.0)));
    return colour;
}

QColor over(const QColor& colour, double alpha, const QColor& base)
{
    auto mix = [alpha](int top, int bottom) {
        // Channel 200 at alpha 0.25 over 40 gives 50 + 30 = 80; the result keeps QColor's default
        // opaque alpha.
        return static_cast<int>(std::lround(alpha * top + (1.0 - alpha) * bottom));
    };
    return {
        mix(colour.red(), base.red()), mix(colour.green(), base.green()), mix(colour.blue(), base.blue())};
}

QLinearGradient verticalGradient(double top, double bottom, const QColor& from, const QColor& to)
{
    QLinearGradient gradient(0.0, top, 0.0, bottom);
    gradient.setColorAt(0.0, from);
    gradient.setColorAt(1.0, to);
    return gradient;
}

} // namespace corvanta
