/*
 * Builds the mascot from vector shapes once, then animates it each frame only through its root's
 * position, rotation and scale and by swapping two prebuilt faces. The body and both faces are
 * graphics nodes under one root container, so setHome and animate move the whole figure together.
 * animate depends on the time alone, so frames may repeat or arrive out of order.
 */
#include "scene/shared/Mascot.h"

#include "scene/render/SceneContainer.h"
#include "scene/render/SceneGraphics.h"
#include "scene/shared/SceneColours.h"

#include <QLinearGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvanta {

namespace {

constexpr double kDomeRadius = 39.0;
constexpr double kStemHeight = 38.0;
constexpr double kShellHeight = 39.0;
// The shell's top edge: −(39 + 38 + 39) = −116, with the base at 0.
constexpr double kShellTop = -(kDomeRadius + kStemHeight + kShellHeight);
constexpr double kBlinkPeriodMs = 4200.0;
// The closed face shows for the last 130 ms of each 4.2 s cycle.
constexpr double kBlinkStartMs = 4070.0;

double finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

SceneGraphics& addBody(SceneContainer& root)
{
    auto& body = root.add<SceneGraphics>();
    // Hemisphere: flat side up, resting on the base.
    // Outlines are drawn as slightly larger shapes underneath: the figure is redrawn every frame and
    // fills rasterise much faster than strokes.
    auto dome = [&body](double radius) {
        body.moveTo(QPointF(-radius, -kDomeRadius))
            .arc(QPointF(0.0, -kDomeRadius), radius, 0.0, std::numbers::pi)
            .closePath();
    };
    // The light dome 1.5 larger and the coloured one 1.5 smaller leave a 3-unit light rim along
    // the curve.
    dome(kDomeRadius + 1.5);
    body.fill(QColor(0xea, 0xf6, 0xfb));
    dome(kDomeRadius - 1.5);
    body.fill(verticalGradient(-kDomeRadius, 0.0, QColor(0x7b, 0xb8, 0xdc), QColor(0x4e, 0x8f, 0xb8)));
    body.ellipse(QPointF(0.0, -kDomeRadius), 29.0, 10.0).fill(QColor(0xb9, 0xcf, 0xdb));
    body.ellipse(QPointF(0.0, -kDomeRadius), 27.0, 8.0).fill(QColor(0xf8, 0xfb, 0xfd));
    // The stem spans −77 to −39, between the dome's flat top and the shell.
    const double stemTop = -kDomeRadius - kStemHeight;
    body.roundedRect(QRectF(-17.0, stemTop, 34.0, kStemHeight), 8.0)
        .fill(verticalGradient(stemTop, -kDomeRadius, QColor(0xf8, 0xfb, 0xfd), QColor(0xcb, 0xdc, 0xe6)));
    // The shell's outline again as a larger rectangle underneath, 2 units beyond the inner shell
    // on every side.
    body.roundedRect(QRectF(-44.0, kShellTop - 1.0, 88.0, kShellHeight + 2.0), 17.0)
        .fill(QColor(0x78, 0x98, 0xaa));
    body.roundedRect(QRectF(-42.0, kShellTop + 1.0, 84.0, kShellHeight - 2.0), 15.0)
        .fill(verticalGradient(kShellTop, stemTop, QColor(Qt::white), QColor(0xdc, 0xe9, 0xef)));
    body.ellipse(QPointF(-20.0, kShellTop + 6.0), 7.5, 3.5).fill(QColor(0x17, 0x24, 0x2d));
    body.ellipse(QPointF(20.0, kShellTop + 6.0), 7.5, 3.5).fill(QColor(0x17, 0x24, 0x2d));
    return body;
}

const QColor kFaceColour(0x23, 0x3a, 0x4a);
constexpr double kEyeY = kShellTop + 19.0;
constexpr double kSmileY = kShellTop + 27.0;

void smile(SceneGraphics& face)
{
    face.arc(QPointF(0.0, kSmileY - 4.0), 7.0, 0.35, std::numbers::pi - 0.7).stroke({kFaceColour, 2.5});
}

} // namespace

Mascot::Mascot(SceneContainer& parent)
    : m_root(parent.add<SceneContainer>())
    , m_body(addBody(m_root))
    , m_openFace(m_root.add<SceneGraphics>())
    , m_closedFace(m_root.add<SceneGraphics>())
{
    // The faces were added as SceneGraphics, so these casts back from SceneNode match their real
    // type.
    auto& open = static_cast<SceneGraphics&>(m_openFace);
    open.circle(QPointF(-14.0, kEyeY), 3.6).fill(kFaceColour);
    open.circle(QPointF(14.0, kEyeY), 3.6).fill(kFaceColour);
    smile(open);
    auto& closed = static_cast<SceneGraphics&>(m_closedFace);
    closed.arc(QPointF(-14.0, kEyeY + 2.0), 4.0, std::numbers::pi + 0.3, std::numbers::pi - 0.6)
        .stroke({kFaceColour, 2.5});
    closed.arc(QPointF(14.0, kEyeY + 2.0), 4.0, std::numbers::pi + 0.3, std::numbers::pi - 0.6)
        .stroke({kFaceColour, 2.5});
    smile(closed);
    // Only one face is visible at a time; the open one starts shown.
    m_closedFace.setVisible(false);
    m_root.setPosition(0.0, m_homeHeight);
}

void Mascot::setHome(double height, double scale)
{
    m_homeHeight = height;
    m_homeScale = scale;
    m_root.setPosition(0.0, height);
    m_root.setScale(scale);
}

void Mascot::animate(double t, const MascotPose& pose)
{
    const double time = finiteOrZero(t);
    // The second fmod folds negative times into 0..4200: t = −100 gives 4100, inside the blink.
    const bool blinking
        = std::fmod(std::fmod(time, kBlinkPeriodMs) + kBlinkPeriodMs, kBlinkPeriodMs) >= kBlinkStartMs;
    const bool closed = pose.hit || blinking;
    m_openFace.setVisible(!closed);
    m_closedFace.setVisible(closed);

    // Full steering with full braking and no throttle gives 0.045 + 0.018 = 0.063.
    const double lean = std::clamp(finiteOrZero(pose.steering), -1.0, 1.0) * 0.045
        + std::clamp(finiteOrZero(pose.braking) - finiteOrZero(pose.throttle), -1.0, 1.0) * 0.018;
    m_root.setRotation(lean);
    // A 2-unit bob with a period of 2π × 620 ≈ 3.9 s; celebrating adds a fast 4-unit bounce and 4
    // % growth.
    double height = m_homeHeight + 2.0 * std::sin(time / 620.0);
    if (pose.celebrating) {
        height += 4.0 * std::sin(time / 85.0);
    }
    m_root.setPosition(0.0, height);
    // Scale is set from the home value each frame, so the celebration growth never accumulates.
    m_root.setScale(m_homeScale * (pose.celebrating ? 1.04 : 1.0));
}

void Mascot::setCached(bool cached)
{
    for (SceneNode* node : {&m_body, &m_openFace, &m_closedFace})
        static_cast<SceneGraphics*>(node)->setCached(cached);
}

bool Mascot::showsClosedFace() const
{
    return m_closedFace.isVisible();
}

} // namespace corvanta
