/*
 * Draws the replay's trajectory view as a flat map on a panel. Lateral position runs across the
 * panel and track distance runs downward, so the start is at the top. The driven line uses every
 * fourth recorded frame, and a cross marks each hit position.
 */
#include "scene/kart_racing/KartReplayScene.h"

#include "training/TrainingFormat.h"

#include <algorithm>
#include <vector>

namespace corvanta {

namespace {

const QColor kPanel(0xdf, 0xf1, 0xcf);
const QColor kHitMark(0xe2, 0x55, 0x55);
constexpr std::size_t kLineStride = 4;

QColor lineColour()
{
    QColor colour(0x24, 0x7e, 0xb2);
    colour.setAlphaF(0.92F);
    return colour;
}

} // namespace

void KartReplayScene::renderTrajectory(SceneGraphics& g, QSizeF size)
{
    const QRectF panel = drawPanel(g, size, 30.0, kPanel);
    // At least 1, so a zero or negative track length cannot divide by zero.
    const double trackLength = std::max(1.0, player().config().trackLength);
    auto toMap = [&](const KartState& kart) {
        // Lateral −1..1 spans the panel's left to right edge, with lateral 0 at the centre.
        // Distance is clamped to 0..1 of the track, so a kart past the finish stays on the bottom
        // edge.
        return QPointF(panel.left() + (kart.lateral + 1.0) / 2.0 * panel.width(),
            panel.top() + clamp(kart.distance / trackLength, 0.0, 1.0) * panel.height());
    };
    const std::vector<KartReplayFrame>& frames = player().frames();
    std::vector<QPointF> line;
    line.reserve(frames.size() / kLineStride + 1);
    // Only every kLineStride-th frame is kept. 100 frames give points from frames 0, 4, …, 96,
    // which is 25 points.
    for (std::size_t i = 0; i < frames.size(); i += kLineStride) {
        line.push_back(toMap(frames[i].kart));
    }
    // A line needs at least two points; with fewer, only the hit crosses are drawn.
    if (line.size() >= 2) {
        g.polygon(line, false).stroke({lineColour(), 4.0});
    }
    std::vector<QPointF> hits;
    for (const KartState& hit : player().hitPositions()) {
        hits.push_back(toMap(hit));
    }
    drawCrosses(g, hits, kHitMark);
}

} // namespace corvanta
