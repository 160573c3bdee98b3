/*
 * Builds a kart seen from behind out of several graphics nodes under one root container. Each part
 * is drawn once at construction, in local units around the ground point, where negative y is up.
 * After that, update only changes transforms and alpha from a KartPose and hands the driving
 * inputs to the mascot. The members are initialised in their declaration order, so the nodes are
 * added as shadow, front wheels, mascot, body, steering wheel, brake lights. Reordering the
 * header's members changes the order in which they are added.
 */
#include "scene/kart_racing/KartFigure.h"

#include "scene/render/SceneContainer.h"
#include "scene/render/SceneGraphics.h"

#include <QLinearGradient>

namespace corvanta {

namespace {

const QColor kTyre(0x1f, 0x27, 0x2e);
const QColor kKartMain(0x2a, 0x91, 0xd4);
const QColor kKartShade(0x17, 0x68, 0xa2);
const QColor kKartAccent(0xff, 0xd3, 0x4d);
const QColor kWheelColour(0x26, 0x39, 0x43);
// Body placement shared by the gradient and the body rectangles; the mascot's seat height and
// scale and the steering wheel's height are set here too.
constexpr double kBodyTop = -96.0;
constexpr double kBodyHeight = 78.0;
constexpr double kMascotScale = 0.72;
constexpr double kMascotSeat = -74.0;
constexpr double kWheelY = -98.0;

SceneGraphics& shadow(SceneContainer& root)
{
    auto& g = root.add<SceneGraphics>();
    QColor colour(0x17, 0x34, 0x45);
    // The shadow is a flat, mostly transparent ellipse just above the ground point.
    colour.setAlphaF(0.24F);
    g.ellipse(QPointF(0.0, -4.0), 88.0, 20.0).fill(colour);
    return g;
}

SceneGraphics& frontWheels(SceneContainer& root)
{
    auto& g = root.add<SceneGraphics>();
    g.roundedRect(QRectF(-74.0, -112.0, 23.0, 40.0), 7.0).fill(kTyre);
    g.roundedRect(QRectF(51.0, -112.0, 23.0, 40.0), 7.0).fill(kTyre);
    return g;
}

SceneGraphics& body(SceneContainer& root)
{
    auto& g = root.add<SceneGraphics>();
    // The rear tyres belong to the body node, while the front tyres live in their own node added
    // earlier.
    g.roundedRect(QRectF(-84.0, -60.0, 28.0, 55.0), 8.0).fill(kTyre);
    g.roundedRect(QRectF(56.0, -60.0, 28.0, 55.0), 8.0).fill(kTyre);
    // A vertical gradient from the main colour at the body's top to the shade colour at its bottom
    // edge.
    QLinearGradient gradient(0.0, kBodyTop, 0.0, kBodyTop + kBodyHeight);
    gradient.setColorAt(0.0, kKartMain);
    gradient.setColorAt(1.0, kKartShade);
    // The 4 px outline as a larger shape underneath: fills are much cheaper to rasterise than strokes.
    g.roundedRect(QRectF(-68.0, kBodyTop - 2.0, 136.0, kBodyHeight + 4.0), 26.0)
        .fill(QColor(0xd9, 0xf4, 0xff));
    // The body fill sits inside the larger outline shape: 2 px in on each side and 4 px in at the
    // top and bottom.
    g.roundedRect(QRectF(-66.0, kBodyTop + 2.0, 132.0, kBodyHeight - 4.0), 22.0).fill(gradient);
    g.roundedRect(QRectF(-44.0, -66.0, 88.0, 20.0), 8.0).fill(kKartAccent);
    g.roundedRect(QRectF(-60.0, -30.0, 120.0, 12.0), 6.0).fill(kWheelColour);
    return g;
}

SceneGraphics& steeringWheel(SceneContainer& root)
{
    auto& g = root.add<SceneGraphics>();
    // The rim's two circles and the two spoke bars join one path and take a single fill. The
    // shapes are drawn around the origin and the node is then moved up to kWheelY, so update can
    // rotate the node on its own.
    g.circle(QPointF(0.0, 0.0), 22.5).circle(QPointF(0.0, 0.0), 17.5);
    g.rect(QRectF(-18.0, -2.0, 36.0, 4.0)).rect(QRectF(-2.0, 2.0, 4.0, 16.0));
    g.fill(kWheelColour);
    g.setPosition(0.0, kWheelY);
    return g;
}

SceneGraphics& brakeLights(SceneContainer& root)
{
    auto& g = root.add<SceneGraphics>();
    g.roundedRect(QRectF(-58.0, -88.0, 18.0, 10.0), 4.0).fill(QColor(0xff, 0x4d, 0x4d));
    g.roundedRect(QRectF(40.0, -88.0, 18.0, 10.0), 4.0).fill(QColor(0xff, 0x4d, 0x4d));
    return g;
}

} // namespace

KartFigure::KartFigure(SceneContainer& parent)
    : m_root(parent.add<SceneContainer>())
    , m_shadow(shadow(m_root))
    , m_frontWheels(frontWheels(m_root))
    , m_mascot(m_root)
    , m_body(body(m_root))
    , m_steeringWheel(steeringWheel(m_root))
    , m_brakeLights(brakeLights(m_root))
{
    // Seats the mascot at the kart's seat height and shrinks it to fit inside the body.
    m_mascot.setHome(kMascotSeat, kMascotScale);
}

void KartFigure::update(const KartPose& pose)
{
    m_root.setPosition(pose.x, pose.y);
    m_root.setScale(pose.figureScale);
    // The whole figure leans slightly with steering, while the steering wheel turns 12 times as
    // far. At steering 1 the root rotates by 0.035 and the wheel by 0.42. A disconnected
    // controller drops the figure to half alpha.
    m_root.setRotation(pose.steering * 0.035);
    m_root.setAlpha(pose.connected ? 1.0 : 0.5);
    m_steeringWheel.setRotation(pose.steering * 0.42);
    // The brake lights are dimmed to 0.25 rather than hidden, so their shape stays visible.
    m_brakeLights.setAlpha(pose.brakeLightsOn ? 1.0 : 0.25);
    // Only the x scale changes: the shadow widens by up to 4% when speedRatio reaches 1.
    m_shadow.setScale(1.0 + 0.04 * pose.speedRatio, 1.0);
    m_mascot.animate(pose.elapsedMs, {pose.steering, pose.throttle, pose.brake, pose.hit, pose.celebrating});
}

} // namespace corvanta
