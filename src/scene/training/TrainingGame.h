#pragma once

#include "ghost/GhostRun.h"
#include "motion/GameInput.h"
#include "scene/render/SceneSurface.h"
#include "scene/training/MonotonicClock.h"
#include "training/GameDefinition.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class QQuickItem;

namespace corvanta {

class GameScene;

/// A game session joined to its scene on screen. Lives as long as the training page that created it;
/// one object serves one session. Every operation takes the clock's reading unless given an instant.
class TrainingGame : public QObject {
    Q_OBJECT

public:
    /// Throws TrainingError when the definition is disabled: a disabled game is never created.
    TrainingGame(const GameDefinition& definition, GameHooks hooks,
        MonotonicClock clock = systemMonotonicClock(), QObject* parent = nullptr);
    /// As above with the game's adaptive parameter at `difficulty` (nullopt: the defaults).
    TrainingGame(const GameDefinition& definition, GameHooks hooks, std::optional<double> difficulty,
        MonotonicClock clock, QObject* parent = nullptr);
    ~TrainingGame() override;
    TrainingGame(const TrainingGame&) = delete;
    TrainingGame& operator=(const TrainingGame&) = delete;
    TrainingGame(TrainingGame&&) = delete;
    TrainingGame& operator=(TrainingGame&&) = delete;

    const GameMetadata& definition() const { return m_definition.definition(); }

    /// Replaces any previous surface with the game's scene filling `container` and starts the per-frame
    /// loop (update, then render, with one clock reading). Throws TrainingError without a container or
    /// when the game has no scene.
    void mount(QQuickItem* container);
    void setInput(const GameInput& input);
    /// Throws TrainingError with the refusal text; the session is then unchanged.
    void start();
    void pause(std::optional<double> now = std::nullopt);
    /// Throws TrainingError with the refusal text; the session is then unchanged.
    void resume(std::optional<double> now = std::nullopt);
    void abort();
    /// Stops the frame loop and releases the surface with the whole scene; safe to call repeatedly.
    void destroy();
    double getTrainingElapsedMs(std::optional<double> now = std::nullopt) const;

    const GameSession& session() const { return *m_session; }
    /// The configuration the session runs with, as stored with its record.
    [[nodiscard]] nlohmann::ordered_json configSnapshot() const;
    /// Shows `ghost` (null: none) in the scene, now and after any later mount; the session is untouched.
    void setGhost(std::shared_ptr<const GhostRun> ghost);

    /// The mounted surface, or null.
    SceneSurface* surface() const { return m_surface.data(); }

signals:
    /// The game failed inside the frame loop (for example no direction to draw a target from); the
    /// loop has stopped and `message` is the game's text for the page to show.
    void failed(const QString& message);
    /// A frame has stepped the session to `now` (the game's clock).
    void advanced(double now);

private:
    void onFrame();

    const GameDefinition& m_definition;
    std::optional<double> m_difficulty;
    MonotonicClock m_clock;
    std::unique_ptr<GameSession> m_session;
    QPointer<SceneSurface> m_surface;
    std::unique_ptr<GameScene> m_scene;
    std::shared_ptr<const GhostRun> m_ghost;
};

} // namespace corvanta
