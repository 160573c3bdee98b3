/*
 * Draws the replay's trajectory panel. The boat's x across the river runs along the panel's width
 * and elapsed time runs down its height, both clamped to the panel's edges. The path is built from
 * every third recorded frame. Coin and obstacle marks become filled discs, and hits are drawn as
 * crosses last, over everything else.
 */
#include "scene/river_drift/RiverReplayScene.h"

#include "training/TrainingFormat.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace corvanta {

namespace {

const QColor kPanel(0xe5, 0xf4, 0xd0);
const QColor kCoinMark(0xf0, 0xb4, 0x29);
const QColor kObstacleMark(0x6b, 0x72, 0x80);
const QColor kHitMark(0xe2, 0x55, 0x55);
// With a stride of 3, 300 frames give 100 line points (indices 0, 3, …, 297); the reserve's extra
// slot covers the remainder.
constexpr std::size_t kLineStride = 3;

QColor lineColour()
{
    QColor colour(0x28, 0x7e, 0xaa);
    colour.setAlphaF(0.9F);
    return colour;
}

} // namespace

void RiverReplayScene::renderTrajectory(SceneGraphics& g, QSizeF size)
{
    const QRectF panel = drawPanel(g, size, 28.0, kPanel);
    // A floor of 1 ms means an empty or zero-length replay never divides by zero; times past the
    // duration pin to the panel's bottom edge.
    const double duration = std::max(1.0, player().getSnapshot().durationMs);
    auto toPanel = [&](double x, double elapsedMs) {
        return QPointF(panel.left() + clamp(x, 0.0, 1.0) * panel.width(),
            panel.top() + clamp(elapsedMs / duration, 0.0, 1.0) * panel.height());
    };
    const std::vector<RiverReplayFrame>& frames = player().frames();
    std::vector<QPointF> line;
    line.reserve(frames.size() / kLineStride + 1);
    for (std::size_t i = 0; i < frames.size(); i += kLineStride) {
        line.push_back(toPanel(frames[i].boat.x, frames[i].elapsedMs));
    }
    // A single point can't make a line, so fewer than two sampled frames draw no path.
    if (line.size() >= 2) {
        g.polygon(line, false).stroke({lineColour(), 3.0});
    }
    const std::vector<RiverTrajectoryMark> marks = player().trajectoryMarks();
    // One fill per colour: every mark of a kind goes into one path.
    for (const auto& [kind, radius, colour] : {std::tuple {RiverTrajectoryMark::Kind::Coin, 3.0, kCoinMark},
             std::tuple {RiverTrajectoryMark::Kind::Obstacle, 5.0, kObstacleMark}}) {
        // A kind with no marks adds no fill, so no empty path is filled.
        bool any = false;
        for (const RiverTrajectoryMark& mark : marks) {
            if (mark.kind == kind) {
                g.circle(toPanel(mark.x, mark.elapsedMs), radius);
                any = true;
            }
        }
        if (any) {
            g.fill(colour);
        }
    }
    std::vector<QPointF> hits;
    for (const RiverTrajectoryMark& mark : marks) {
        if (mark.kind == RiverTrajectoryMark::Kind::Hit) {
            hits.push_back(toPanel(mark.x, mark.elapsedMs));
        }
    }
    drawCrosses(g, hits, kHitMark);
}

} // namespace corvanta
