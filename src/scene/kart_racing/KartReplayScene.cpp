#include "scene/kart_racing/KartReplayScene.h"

#include "scene/render/SceneContainer.h"
#include "scene/render/SceneGraphics.h"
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

KartReplayScene::KartReplayScene(SceneContainer& stage, const KartReplayPlayer& player)
    : m_player(player)
    , m_stage(stage)
    , m_trajectory(stage.add<SceneGraphics>())
    , m_scene(std::make_unique<KartScene>(stage, player.config()))
{
    // Above every rebuilt scene.
    m_trajectory.setZIndex(1);
    m_trajectory.setVisible(false);
}

void KartReplayScene::render(QSizeF size, double resolution)
{
    if (!(m_scene->config() == m_player.config())) {
        // A record brings its own configuration: pools, visible distance and track length.
        m_scene.reset();
        m_scene = std::make_unique<KartScene>(m_stage, m_player.config());
    }
    const bool trajectory = m_player.mode() == ReplayMode::Trajectory;
    m_scene->setVisible(!trajectory);
    m_trajectory.setVisible(trajectory);
    if (m_player.replay() == nullptr || m_player.frames().empty()) {
        m_scene->setVisible(false);
        m_trajectory.setVisible(false);
        return;
    }
    if (trajectory) {
        renderTrajectory(size);
        return;
    }
    m_scene->render(
        m_player.sceneStateAt(m_player.getSnapshot().currentTimeMs, m_entities), size, resolution);
}

void KartReplayScene::renderTrajectory(QSizeF size)
{
    SceneGraphics& g = m_trajectory;
    g.clear();
    const double width = size.width();
    const double height = size.height();
    const double m = std::max(30.0, 0.08 * std::min(width, height));
    const double panelWidth = width - 2.0 * m;
    const double panelHeight = height - 2.0 * m;
    g.roundedRect(QRectF(m, m, panelWidth, panelHeight), 18.0).fill(kPanel);

    const double trackLength = std::max(1.0, m_player.config().trackLength);
    auto toMap = [&](const KartState& kart) {
        return QPointF(m + (kart.lateral + 1.0) / 2.0 * panelWidth,
            m + clamp(kart.distance / trackLength, 0.0, 1.0) * panelHeight);
    };
    const std::vector<KartReplayFrame>& frames = m_player.frames();
    std::vector<QPointF> line;
    line.reserve(frames.size() / kLineStride + 1);
    for (std::size_t i = 0; i < frames.size(); i += kLineStride) {
        line.push_back(toMap(frames[i].kart));
    }
    if (line.size() >= 2) {
        g.polygon(line, false).stroke({lineColour(), 4.0});
    }
    const std::vector<KartState> hits = m_player.hitPositions();
    if (hits.empty()) {
        return;
    }
    for (const KartState& hit : hits) {
        const QPointF p = toMap(hit);
        g.moveTo(p + QPointF(-6.0, -6.0))
            .lineTo(p + QPointF(6.0, 6.0))
            .moveTo(p + QPointF(-6.0, 6.0))
            .lineTo(p + QPointF(6.0, -6.0));
    }
    g.stroke({kHitMark, 3.0});
}

} // namespace corvanta
