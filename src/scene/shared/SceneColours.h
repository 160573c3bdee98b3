#pragma once

#include <QColor>
#include <QLinearGradient>

namespace corvanta {

/// `colour` with its alpha set to `alpha` clamped to 0..1.
QColor withAlpha(QColor colour, double alpha);

/// `colour` at `alpha` over an opaque `base`, as one opaque colour. Large translucent antialiased fills
/// cost several times an opaque one, so layers over a known colour are drawn pre-blended.
QColor over(const QColor& colour, double alpha, const QColor& base);

/// A vertical gradient from `from` at `top` to `to` at `bottom`, in local units.
QLinearGradient verticalGradient(double top, double bottom, const QColor& from, const QColor& to);

} // namespace corvanta
