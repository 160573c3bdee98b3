#pragma once

#include "replay/ReplayPlayer.h"
#include "scene/render/SceneContainer.h"
#include "scene/render/SceneGraphics.h"
#include "scene/training/ReplayScene.h"

#include <QColor>
#include <QRectF>

#include <algorithm>
#include <memory>

namespace corvanta {

/// The replay of a driving game: the dynamic view redraws the game's `Scene` from the player's state at
/// the current time, the trajectory view a flat drawing stacked above it. `Player` offers config(),
/// frames() and sceneStateAt(t, entities); `Scene` is built from a stage and a configuration.
template <typename Player, typename Scene, typename Entities> class GameReplayScene : public ReplayScene {
public:
    GameReplayScene(SceneContainer& stage, const Player& player)
        : m_player(player)
        , m_stage(stage)
        , m_trajectory(stage.add<SceneGraphics>())
        , m_scene(std::make_unique<Scene>(stage, player.config()))
    {
        // Above every rebuilt scene.
        m_trajectory.setZIndex(1);
        m_trajectory.setVisible(false);
    }

    void render(QSizeF size, double resolution) override
    {
        if (!(m_scene->config() == m_player.config())) {
            // A record brings its own configuration: pools and sizes follow it.
            m_scene.reset();
            m_scene = std::make_unique<Scene>(m_stage, m_player.config());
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
            m_trajectory.clear();
            renderTrajectory(m_trajectory, size);
            return;
        }
        m_scene->render(
            m_player.sceneStateAt(m_player.getSnapshot().currentTimeMs, m_entities), size, resolution);
    }

protected:
    /// Draws the trajectory view into the cleared flat drawing.
    virtual void renderTrajectory(SceneGraphics& g, QSizeF size) = 0;

    /// A rounded panel inside a margin of max(minMargin, 0.08 × the shorter side); returns its rectangle.
    static QRectF drawPanel(SceneGraphics& g, QSizeF size, double minMargin, const QColor& colour)
    {
        const double m = std::max(minMargin, 0.08 * std::min(size.width(), size.height()));
        const QRectF panel(m, m, size.width() - 2.0 * m, size.height() - 2.0 * m);
        g.roundedRect(panel, 18.0).fill(colour);
        return panel;
    }

    /// Crosses of ±6 px, 3 px wide, at `points`.
    template <typename Points>
    static void drawCrosses(SceneGraphics& g, const Points& points, const QColor& colour)
    {
        if (points.empty()) {
            return;
        }
        for (const QPointF& p : points) {
            g.moveTo(p + QPointF(-6.0, -6.0))
                .lineTo(p + QPointF(6.0, 6.0))
                .moveTo(p + QPointF(-6.0, 6.0))
                .lineTo(p + QPointF(6.0, -6.0));
        }
        g.stroke({colour, 3.0});
    }

    [[nodiscard]] const Player& player() const { return m_player; }

private:
    const Player& m_player;
    SceneContainer& m_stage;
    SceneGraphics& m_trajectory;
    std::unique_ptr<Scene> m_scene;
    Entities m_entities;
};

} // namespace corvanta
