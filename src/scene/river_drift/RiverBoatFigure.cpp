/*
 * Builds the boat as a container of cached drawings (shadow, hull, mascot and front rail) and
 * moves it each frame from a pose. update places, scales, turns and fades the whole container. It
 * also fades and stretches the shadow on its own, and turns the pose's lean into a steering value
 * for the mascot.
 */
#include "scene/river_drift/RiverBoatFigure.h"

#include "scene/render/SceneContainer.h"
#include "scene/render/SceneGraphics.h"

#include <QLinearGradient>

#include <algorithm>

namespace corvanta {

namespace {

const QColor kShadow(0x21, 0x48, 0x5c);
const QColor kBoatSide(0xc9, 0x6b, 0x25);
const QColor kBoatMain(0xf3, 0xa2, 0x38);
const QColor kBoatLight(0xff, 0xd2, 0x76);
const QColor kBoatInside(0x9a, 0x4f, 0x28);
// The mascot's home position and scale on the boat, passed to setHome.
constexpr double kMascotSeat = -6.0;
constexpr double kMascotScale = 0.56;
/// The mascot turns 0.045 rad per unit of steering.
constexpr double kMascotLeanPerSteer = 0.045;

SceneGraphics& shadow(SceneContainer& root)
{
    auto& g = root.add<SceneGraphics>();
    // The shadow sits below the hull, centred 34 units down.
    g.ellipse(QPointF(0.0, 34.0), 78.0, 18.0).fill(kShadow);
    g.setCached(true);
    return g;
}

/// Hull, cabin and bench under the mascot.
void hull(SceneContainer& root)
{
    auto& g = root.add<SceneGraphics>();
    // The top edge bows up 22 units in the middle, and the bottom corners are pulled in 18 units
    // from the sides.
    auto hullPath = [&g](double halfWidth, double top, double bottom) {
        g.moveTo(QPointF(-halfWidth, top))
            .quadTo(QPointF(0.0, top - 22.0), QPointF(halfWidth, top))
            .quadTo(QPointF(halfWidth + 4.0, bottom - 10.0), QPointF(halfWidth - 18.0, bottom))
            .lineTo(QPointF(-halfWidth + 18.0, bottom))
            .quadTo(QPointF(-halfWidth - 4.0, bottom - 10.0), QPointF(-halfWidth, top))
            .closePath();
    };
    hullPath(79.0, -8.0, 36.0);
    g.fill(kBoatSide);
    // The 5 px rim as a larger shape underneath: fills rasterise much faster than strokes.
    hullPath(84.0, -22.0, 26.0);
    g.fill(QColor(0xff, 0xf4, 0xd2));
    QLinearGradient gradient(0.0, -40.0, 0.0, 20.0);
    gradient.setColorAt(0.0, kBoatLight);
    gradient.setColorAt(1.0, kBoatMain);
    hullPath(79.0, -20.0, 21.0);
    g.fill(gradient);
    g.ellipse(QPointF(0.0, -6.0), 54.0, 17.0).fill(QColor(0xf7, 0xbb, 0x5e));
    g.ellipse(QPointF(0.0, -6.0), 50.0, 14.0).fill(kBoatInside);
    g.roundedRect(QRectF(-34.0, -4.0, 68.0, 9.0), 4.0)
        .fill(QColor(0x76, 0x3f, 0x2a))
        .stroke({QColor(0xc7, 0x7b, 0x3a), 2.0});
    g.setCached(true);
}

void frontRail(SceneContainer& root)
{
    auto& g = root.add<SceneGraphics>();
    auto rail = [&g] {
        g.moveTo(QPointF(-60.0, -24.0)).quadTo(QPointF(0.0, -46.0), QPointF(60.0, -24.0));
        g.moveTo(QPointF(-40.0, 12.0)).quadTo(QPointF(0.0, 20.0), QPointF(40.0, 12.0));
    };
    rail();
    // A wide stroke in the main colour, then the same two curves rebuilt for a thin, light stroke
    // on top.
    g.stroke({kBoatMain, 10.0});
    rail();
    QColor light = kBoatLight;
    light.setAlphaF(0.9F);
    g.stroke({light, 3.0});
    g.setCached(true);
}

} // namespace

RiverBoatFigure::RiverBoatFigure(SceneContainer& parent)
    : m_root(parent.add<SceneContainer>())
    , m_shadow(shadow(m_root))
    , m_mascot([this]() -> SceneContainer& {
        // The hull is added to the root inside this initialiser, so it goes in before the mascot
        // is built on the same root.
        hull(m_root);
        return m_root;
    }())
{
    // The rail is added after the mascot.
    frontRail(m_root);
    m_mascot.setHome(kMascotSeat, kMascotScale);
    m_mascot.setCached(true);
}

void RiverBoatFigure::update(const RiverBoatPose& pose)
{
    m_root.setPosition(pose.x, pose.y);
    m_root.setScale(pose.scale);
    m_root.setRotation(pose.rotation);
    m_root.setAlpha(pose.alpha);
    m_shadow.setAlpha(pose.shadowAlpha);
    m_shadow.setScale(pose.shadowStretch, 1.0);
    // The lean is clamped to ±0.045 rad and divided by it, giving -1 to 1. For example, 0.0225
    // gives 0.5, and 0.1 gives 1.
    const double steering
        = std::clamp(pose.lean, -kMascotLeanPerSteer, kMascotLeanPerSteer) / kMascotLeanPerSteer;
    m_mascot.animate(pose.elapsedMs, {steering, 0.0, 0.0, pose.hit, false});
}

} // namespace corvanta
