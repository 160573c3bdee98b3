/*
 * Projects track distance and lateral position onto a pseudo-3D road view. makeKartViewport places
 * the horizon, kart and road-bottom rows at fixed fractions of the height. KartProjection maps
 * distance ahead of the kart to a depth, from 1 at the kart to 0 at the visible limit. From depth,
 * power curves give the screen row, road half-width and sprite scale, and the road is shifted
 * sideways by the curvature summed ahead. entityPhase hashes an id into a value from 0 to 6.27.
 */
#include "games/kart_racing/KartProjection.h"

#include "training/TrainingFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace corvanta {

namespace {

// Entities up to 4 units behind the kart still project, at depth 1, so they do not vanish the
// moment they are passed.
constexpr double kBehindVisible = 4.0;
constexpr int kBendSamples = 12;
constexpr double kBendDivisor = 55.0;
constexpr double kMaxBend = 0.85;
// The kart's own sideways travel uses 88% of the nearest road half-width.
constexpr double kKartLateralFactor = 0.88;

/// Decodes UTF-8 into UTF-16 code units for the hash; malformed bytes count as themselves.
template <typename Visit> void forEachUtf16(std::string_view text, Visit&& visit)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::uint32_t code = lead;
        std::size_t length = 1;
        if (lead >= 0xF0) {
            length = 4;
            code = lead & 0x07U;
        } else if (lead >= 0xE0) {
            length = 3;
            code = lead & 0x0FU;
        } else if (lead >= 0xC0) {
            length = 2;
            code = lead & 0x1FU;
        }
        // A lead byte whose sequence would run past the end falls back to a single unit of its own
        // value.
        if (length > 1 && i + length <= text.size()) {
            for (std::size_t k = 1; k < length; ++k) {
                code = (code << 6U) | (static_cast<unsigned char>(text[i + k]) & 0x3FU);
            }
        } else {
            length = 1;
            code = lead;
        }
        // Code points above U+FFFF become a surrogate pair: U+1F600 yields D83D then DE00.
        if (code >= 0x10000U) {
            code -= 0x10000U;
            visit(0xD800U + (code >> 10U));
            visit(0xDC00U + (code & 0x3FFU));
        } else {
            visit(code);
        }
        i += length;
    }
}

} // namespace

KartViewport makeKartViewport(double width, double height)
{
    KartViewport viewport;
    // Non-finite sizes or sizes below 1 become 1 px.
    viewport.width = std::max(1.0, std::isfinite(width) ? width : 1.0);
    viewport.height = std::max(1.0, std::isfinite(height) ? height : 1.0);
    viewport.scale = std::min(viewport.width, viewport.height);
    // For a height of 800: horizon at 192, kart at 608, road bottom at 744 and safeTop at 80.
    viewport.horizonY = 0.24 * viewport.height;
    viewport.kartY = 0.76 * viewport.height;
    viewport.roadBottomY = 0.93 * viewport.height;
    viewport.safeTop = std::max(52.0, 0.1 * viewport.height);
    return viewport;
}

KartProjection::KartProjection(
    const KartViewport& viewport, const KartTrack& track, double kartDistance, double visible)
    : m_viewport(viewport)
    , m_track(track)
    , m_kartDistance(std::isfinite(kartDistance) ? kartDistance : 0.0)
    , m_visible(visible)
{
}

std::optional<double> KartProjection::depthOf(double ahead) const
{
    if (!std::isfinite(ahead) || ahead < -kBehindVisible || ahead > m_visible) {
        return std::nullopt;
    }
    // A negative ahead counts as 0, so entities behind the kart sit at depth 1. With visible 90,
    // ahead 45 gives depth 0.5.
    return clamp(1.0 - std::max(0.0, ahead) / std::max(1.0, m_visible), 0.0, 1.0);
}

double KartProjection::yAt(double depth) const
{
    const double d = clamp(depth, 0.0, 1.0);
    // The exponent crowds distant rows towards the horizon: depth 0.5 lands about 32% of the way
    // down to the kart row.
    return m_viewport.horizonY + std::pow(d, 1.65) * (m_viewport.kartY - m_viewport.horizonY);
}

double KartProjection::halfWidthAt(double depth) const
{
    const double d = clamp(depth, 0.0, 1.0);
    // The half-width runs from 5.5% of the width at the horizon to 45.5% at the kart.
    return m_viewport.width * (0.055 + std::pow(d, 1.08) * 0.4);
}

double KartProjection::spriteScaleAt(double depth)
{
    // Sprite scale runs from 0.18 at the horizon to 1.1 at the kart.
    return 0.18 + std::pow(clamp(depth, 0.0, 1.0), 1.35) * 0.92;
}

double KartProjection::bendOffset(double ahead) const
{
    if (m_track.empty()) {
        return 0.0;
    }
    // Samples curvature at 12 midpoints between the kart and ahead, each weighted by step / 55. A
    // constant curvature of 1 over 55 units gives 1, which the clamp below cuts to 0.85.
    const double step = std::max(0.0, ahead) / kBendSamples;
    double bend = 0.0;
    for (int i = 0; i < kBendSamples; ++i) {
        bend += segmentAt(m_track, m_kartDistance + (i + 0.5) * step).curvature * step / kBendDivisor;
    }
    return clamp(bend, -kMaxBend, kMaxBend);
}

RoadSlice KartProjection::sliceAt(double ahead, double depth) const
{
    RoadSlice slice;
    slice.halfWidth = halfWidthAt(depth);
    // The bend shift shrinks towards the kart: at depth 1 only 65% of it applies.
    slice.centre = m_viewport.width / 2.0 + bendOffset(ahead) * slice.halfWidth * (1.0 - 0.35 * depth);
    slice.curbWidth = std::max(2.0, 0.075 * slice.halfWidth);
    slice.left = slice.centre - slice.halfWidth;
    slice.right = slice.centre + slice.halfWidth;
    slice.y = yAt(depth);
    return slice;
}

std::optional<ProjectedEntity> KartProjection::project(double entityDistance, double lateral) const
{
    const double ahead = entityDistance - m_kartDistance;
    const std::optional<double> depth = depthOf(ahead);
    if (!depth) {
        return std::nullopt;
    }
    const RoadSlice slice = sliceAt(std::max(0.0, ahead), *depth);
    const double side = std::isfinite(lateral) ? clamp(lateral, -1.0, 1.0) : 0.0;
    return ProjectedEntity {slice.centre + side * slice.halfWidth, slice.y, spriteScaleAt(*depth), *depth};
}

double KartProjection::kartX(double lateral) const
{
    const double side = std::isfinite(lateral) ? lateral : 0.0;
    // The kart uses the depth-1 half-width without bend, and its lateral value is not clamped
    // here.
    return m_viewport.width / 2.0 + side * kKartLateralFactor * halfWidthAt(1.0);
}

double entityPhase(std::string_view utf8Id)
{
    std::uint32_t h = 0;
    forEachUtf16(utf8Id, [&h](std::uint32_t unit) { h = 31U * h + unit; });
    // h = 31·h + unit wraps modulo 2^32. The remainder by 628 is scaled to 0..6.27 in steps of
    // 0.01.
    return static_cast<double>(h % 628U) / 100.0;
}

} // namespace corvanta
