/*
 * Joins a game session, created from its definition with or without a difficulty, to the game's
 * scene on a surface. mount builds the surface and scene and starts the frame loop. Each frame
 * reads the clock once, updates the session, renders the scene with that same reading, marks the
 * surface dirty and emits advanced. A failing update stops the loop and emits failed. The control
 * methods forward to the session with a clock reading or a given instant. The ghost is kept here
 * so every scene mounted later receives it.
 */
#include "scene/training/TrainingGame.h"

#include "scene/render/SceneSurface.h"
#include "scene/training/GameScene.h"
#include "training/TrainingError.h"

#include <exception>
#include <utility>

namespace corvanta {

namespace {

constexpr const char* kNoScene = "当前游戏暂不支持训练画面。";
constexpr const char* kNoContainer = "游戏容器尚未创建。";
constexpr const char* kDisabled = "该训练游戏不存在或尚未开放。";

} // namespace

TrainingGame::TrainingGame(
    const GameDefinition& definition, GameHooks hooks, MonotonicClock clock, QObject* parent)
    : TrainingGame(definition, std::move(hooks), std::nullopt, std::move(clock), parent)
{
}

TrainingGame::TrainingGame(const GameDefinition& definition, GameHooks hooks,
    std::optional<double> difficulty, MonotonicClock clock, QObject* parent)
    : QObject(parent)
    , m_definition(definition)
    , m_difficulty(difficulty)
    , m_clock(std::move(clock))
{
    // Throwing before the session is made means a disabled game never gets a session.
    if (!definition.definition().enabled)
        throw TrainingError(kDisabled);
    m_session = m_difficulty ? definition.createAdaptedGame(std::move(hooks), *m_difficulty)
                             : definition.createGame(std::move(hooks));
}

nlohmann::ordered_json TrainingGame::configSnapshot() const
{
    // Mirrors the constructor's choice, so the snapshot describes the config the session was built
    // with.
    return m_difficulty ? m_definition.getAdaptedConfigSnapshot(*m_difficulty)
                        : m_definition.getConfigSnapshot();
}

TrainingGame::~TrainingGame()
{
    destroy();
}

void TrainingGame::mount(QQuickItem* container)
{
    // Destroying first makes a remount replace the old surface; a null container also leaves none
    // mounted.
    destroy();
    if (container == nullptr)
        throw TrainingError(kNoContainer);
    const std::string& id = definition().id;
    auto* surface = new SceneSurface(sceneBackground(id), container);
    m_scene = makeGameScene(id, surface->stage(), *m_session);
    // Deleting the surface keeps an empty surface from staying on the container.
    if (!m_scene) {
        delete surface;
        throw TrainingError(kNoScene);
    }
    // Given before the first frame so the ghost shows from the first render.
    m_scene->setGhost(m_ghost);
    m_surface = surface;
    m_surface->setFrameCallback([this] { onFrame(); });
}

void TrainingGame::onFrame()
{
    const double now = m_clock();
    try {
        m_session->update(now);
    } catch (const std::exception& error) {
        // Thrown out of a window signal it would end the process; stop the loop and let the page say why.
        m_surface->setFrameCallback(nullptr);
        emit failed(QString::fromUtf8(error.what()));
        return;
    }
    // Rendering with the same `now` as the update keeps the drawing and the session at one
    // instant.
    m_scene->render(now, m_surface->size(), m_surface->resolution());
    m_surface->markDirty();
    emit advanced(now);
}

void TrainingGame::setGhost(std::shared_ptr<const GhostRun> ghost)
{
    m_ghost = std::move(ghost);
    if (m_scene)
        m_scene->setGhost(m_ghost);
}

void TrainingGame::setInput(const GameInput& input)
{
    m_session->setInput(input, m_clock());
}

void TrainingGame::start()
{
    m_session->start(m_clock());
}

// value_or takes its argument already evaluated, so the clock is read even when `now` is given;
// that reading is then unused.
void TrainingGame::pause(std::optional<double> now)
{
    m_session->pause(now.value_or(m_clock()));
}

void TrainingGame::resume(std::optional<double> now)
{
    m_session->resume(now.value_or(m_clock()));
}

void TrainingGame::abort()
{
    m_session->abort(m_clock());
}

// The scene must go before the surface; QPointer is null after the first delete, so repeated calls
// delete nothing.
void TrainingGame::destroy()
{
    // The scene refers to nodes on the surface's stage: it goes first.
    m_scene.reset();
    delete m_surface.data();
}

double TrainingGame::getTrainingElapsedMs(std::optional<double> now) const
{
    return m_session->getTrainingElapsedMs(now.value_or(m_clock()));
}

} // namespace corvanta
