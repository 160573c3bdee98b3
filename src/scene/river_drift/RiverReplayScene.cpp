#include "scene/river_drift/RiverReplayScene.h"

#include "scene/render/SceneContainer.h"
#include "scene/render/SceneGraphics.h"
#include "training/TrainingFormat.h"

#include <algorithm>
#include <vector>

namespace corvanta {

namespace {

const QColor kPanel(0xe5, 0xf4, 0xd0);
const QColor kCoinMark(0xf0, 0xb4, 0x29);
const QColor kObstacleMark(0x6b, 0x72, 0x80);
const QColor kHitMark(0xe2, 0x55, 0x55);
constexpr std::size_t kLineStride = 3;

QColor lineColour()
{
    QColor colour(0x28, 0x7e, 0xaa);
    colour.setAlphaF(0.9F);
    return colour;
}

} // namespace

RiverReplayScene::RiverReplayScene(SceneContainer& stage, const RiverReplayPlayer& player)
    : m_player(player)
    , m_stage(stage)
    , m_trajectory(stage.add<SceneGraphics>())
    , m_scene(std::make_unique<RiverScene>(stage, player.config()))
{
    // Above every rebuilt scene.
    m_trajectory.setZIndex(1);
    m_trajectory.setVisible(false);
}

void RiverReplayScene::render(QSizeF size, double resolution)
{
    if (!(m_scene->config() == m_player.config())) {
        // A record brings its own configuration: pools, widths and radii.
        m_scene.reset();
        m_scene = std::make_unique<RiverScene>(m_stage, m_player.config());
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

void RiverReplayScene::renderTrajectory(QSizeF size)
{
    SceneGraphics& g = m_trajectory;
    g.clear();
    const double width = size.width();
    const double height = size.height();
    const double m = std::max(28.0, 0.08 * std::min(width, height));
    const double panelWidth = width - 2.0 * m;
    const double panelHeight = height - 2.0 * m;
    g.roundedRect(QRectF(m, m, panelWidth, panelHeight), 18.0).fill(kPanel);

    const double duration = std::max(1.0, m_player.getSnapshot().durationMs);
    auto toPanel = [&](double x, double elapsedMs) {
        return QPointF(
            m + clamp(x, 0.0, 1.0) * panelWidth, m + clamp(elapsedMs / duration, 0.0, 1.0) * panelHeight);
    };
    const std::vector<RiverReplayFrame>& frames = m_player.frames();
    std::vector<QPointF> line;
    line.reserve(frames.size() / kLineStride + 1);
    for (std::size_t i = 0; i < frames.size(); i += kLineStride) {
        line.push_back(toPanel(frames[i].boat.x, frames[i].elapsedMs));
    }
    if (line.size() >= 2) {
        g.polygon(line, false).stroke({lineColour(), 3.0});
    }
    const std::vector<RiverTrajectoryMark> marks = m_player.trajectoryMarks();
    // One fill per colour: every mark of a kind goes into one path.
    for (const auto& [kind, radius, colour] : {std::tuple {RiverTrajectoryMark::Kind::Coin, 3.0, kCoinMark},
             std::tuple {RiverTrajectoryMark::Kind::Obstacle, 5.0, kObstacleMark}}) {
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
    bool anyHit = false;
    for (const RiverTrajectoryMark& mark : marks) {
        if (mark.kind != RiverTrajectoryMark::Kind::Hit) {
            continue;
        }
        const QPointF p = toPanel(mark.x, mark.elapsedMs);
        g.moveTo(p + QPointF(-6.0, -6.0))
            .lineTo(p + QPointF(6.0, 6.0))
            .moveTo(p + QPointF(-6.0, 6.0))
            .lineTo(p + QPointF(6.0, -6.0));
        anyHit = true;
    }
    if (anyHit) {
        g.stroke({kHitMark, 3.0});
    }
}

} // namespace corvanta
