/*
 * Joins a replay player, a clock and a drawing surface. create builds the player and probes once
 * for a replay scene. mount then builds the surface and its scene, and hooks the surface's frame
 * callback. Each frame ticks the player with a clock reading, but redraws only when the pending
 * flag was set by the player's render request, a resize or a mount. renderImage draws offscreen
 * with a scene of its own.
 */
#include "scene/training/ReplayView.h"

#include "scene/render/SceneRenderer.h"
#include "scene/render/SceneSurface.h"
#include "scene/training/GameScene.h"
#include "scene/training/ReplayScene.h"
#include "training/GameDefinition.h"
#include "training/TrainingError.h"

namespace corvanta {

namespace {

constexpr const char* kNoContainer = "回放容器尚未创建。";

} // namespace

std::unique_ptr<ReplayView> ReplayView::create(const GameDefinition& definition, MonotonicClock clock)
{
    std::unique_ptr<ReplayPlayer> player = definition.createReplayPlayer();
    if (!player)
        return nullptr;
    // Probe once that the game draws replays, so a view never exists without a drawing.
    SceneContainer probe;
    // The probe scene and its container are discarded right away; only the null check matters.
    if (!makeReplayScene(definition.definition().id, probe, *player))
        return nullptr;
    return std::unique_ptr<ReplayView>(
        new ReplayView(definition.definition().id, std::move(player), std::move(clock)));
}

ReplayView::ReplayView(std::string gameId, std::unique_ptr<ReplayPlayer> player, MonotonicClock clock)
    : m_gameId(std::move(gameId))
    , m_player(std::move(player))
    , m_clock(std::move(clock))
{
    // Marking the surface dirty requests a frame, and onFrame then draws because the flag is set.
    m_player->setRenderRequest([this] {
        m_renderPending = true;
        if (m_surface)
            m_surface->markDirty();
    });
}

ReplayView::~ReplayView()
{
    releaseSurface();
}

void ReplayView::mount(QQuickItem* container)
{
    // The old surface is released before the null check, so even a failing call leaves no surface
    // mounted.
    releaseSurface();
    if (container == nullptr)
        throw TrainingError(kNoContainer);
    auto* surface = new SceneSurface(sceneBackground(m_gameId), container);
    m_scene = makeReplayScene(m_gameId, surface->stage(), *m_player);
    m_surface = surface;
    m_surface->setResizeCallback([this] { m_renderPending = true; });
    m_surface->setFrameCallback([this] { onFrame(); });
    // Makes the first frame after mounting draw.
    m_renderPending = true;
}

void ReplayView::load(const nlohmann::ordered_json& replay, const nlohmann::ordered_json& gameConfig)
{
    m_player->load(replay, gameConfig);
}

void ReplayView::onFrame()
{
    // The player is ticked on every frame so playback time advances even when nothing is redrawn.
    m_player->tick(m_clock());
    if (!m_renderPending)
        return;
    m_renderPending = false;
    m_scene->render(m_surface->size(), m_surface->resolution());
    m_surface->markDirty();
}

// The scene refers to nodes on the surface's stage, so it is reset first. A surface already
// destroyed leaves the QPointer null, and deleting null does nothing.
void ReplayView::releaseSurface()
{
    m_scene.reset();
    delete m_surface.data();
}

void ReplayView::destroy()
{
    releaseSurface();
    m_player->destroy();
}

// Uses a new renderer and scene, so the mounted surface and its pending flag are untouched.
QImage ReplayView::renderImage(QSizeF size, double resolution)
{
    SceneRenderer renderer(sceneBackground(m_gameId));
    const std::unique_ptr<ReplayScene> scene = makeReplayScene(m_gameId, renderer.stage(), *m_player);
    scene->render(size, resolution);
    return renderer.renderImage(size, resolution);
}

} // namespace corvanta
