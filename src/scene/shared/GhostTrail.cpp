/*
 * Draws a ghost run into one translucent graphics node: each call clears it and redraws the recent
 * trail and the current position.
 */
#include "scene/shared/GhostTrail.h"

#include "scene/render/SceneContainer.h"
#include "scene/render/SceneGraphics.h"

#include <QColor>

#include <vector>

namespace corvanta {

namespace {

const QColor kGhostColour(0xe8, 0xf1, 0xff);
constexpr double kGhostAlpha = 0.32;
constexpr double kLineWidth = 3.0;
constexpr double kRingWidth = 2.5;

} // namespace

GhostTrail::GhostTrail(SceneContainer& parent)
    : m_graphics(parent.add<SceneGraphics>())
{
    // Set once on the node, so the line and ring share one alpha instead of each colour carrying
    // its own transparency.
    m_graphics.setAlpha(kGhostAlpha);
}

void GhostTrail::render(const GhostRun* ghost, double t, const ToScreen& toScreen, double dotRadius)
{
    // Cleared before the null check, so a null ghost also erases the previous frame.
    m_graphics.clear();
    if (ghost == nullptr)
        return;
    const auto trail = ghost->trail(t, kWindowMs);
    if (trail.size() >= 2) {
        std::vector<QPointF> line;
        line.reserve(trail.size());
        for (const GhostPose& pose : trail) {
            const ScreenPoint point = toScreen(pose.x, pose.y);
            line.emplace_back(point.x, point.y);
        }
        m_graphics.polygon(line, false).stroke({kGhostColour, kLineWidth, Qt::RoundCap, Qt::BevelJoin});
    }
    const GhostPose& now = ghost->poseAt(t);
    const ScreenPoint head = toScreen(now.x, now.y);
    // The ring is drawn even when the trail has fewer than two poses.
    m_graphics.circle(QPointF(head.x, head.y), dotRadius * 0.8).stroke({kGhostColour, kRingWidth});
}

} // namespace corvanta
