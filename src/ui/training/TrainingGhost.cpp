/*
 * Races the running session against a stored run and keeps the HUD line showing how far ahead or
 * behind the player is. The constructor reads the remembered switch and starts the load detached.
 * runLoad stores the found run and hands it to the game through apply. onAdvanced, fed on each
 * frame, recomputes the gap text and emits changed only when the text differs.
 */
#include "TrainingGhost.h"

#include "ghost/GhostGap.h"
#include "records/GhostSettings.h"
#include "scene/training/TrainingGame.h"
#include "sensor/DetachedTask.h"

#include <utility>

namespace corvanta {

TrainingGhost::TrainingGhost(
    const TrainingHub::Parts& parts, std::string gameId, TrainingGame& game, QObject* parent)
    : QObject(parent)
    , m_gameId(std::move(gameId))
    , m_game(game)
    , m_settings(parts.ghostSettings)
{
    // Without a finder or a settings repository m_run stays null, so the ghost stays unavailable
    // and setEnabled and onAdvanced return early.
    if (!parts.findGhost || m_settings == nullptr)
        return;
    m_enabled = m_settings->enabled(m_gameId);
    startDetached(this, &TrainingGhost::runLoad, parts.findGhost, game.configSnapshot());
}

QCoro::Task<> TrainingGhost::runLoad(
    QPointer<TrainingGhost> self, TrainingHub::FindGhost find, nlohmann::ordered_json gameConfig)
{
    auto run = co_await find(m_gameId, std::move(gameConfig));
    // self catches this object having been destroyed during the await; a null run leaves the ghost
    // unavailable.
    if (!self || run == nullptr)
        co_return;
    m_run = std::move(run);
    apply();
    emit changed();
}

void TrainingGhost::setEnabled(bool enabled)
{
    if (!available() || m_enabled == enabled)
        return;
    m_enabled = enabled;
    m_settings->setEnabled(m_gameId, enabled);
    apply();
    emit changed();
}

void TrainingGhost::apply()
{
    m_game.setGhost(enabled() ? m_run : nullptr);
    if (!enabled())
        m_line.clear();
}

std::optional<std::string> TrainingGhost::racedSessionId() const
{
    return m_raced && m_run ? std::optional<std::string>(m_run->sessionId()) : std::nullopt;
}

void TrainingGhost::onAdvanced(double now)
{
    if (!enabled())
        return;
    const GameSession& session = m_game.session();
    const SessionState state = session.state();
    QString line;
    if (state == SessionState::Playing || state == SessionState::Paused) {
        // This is set once any running frame is compared, so racedSessionId still reports the run
        // if the ghost is switched off later.
        m_raced = true;
        const GhostGap gap = m_run->gapAt(liveGhostProgress(session), session.getTrainingElapsedMs(now));
        line = QString::fromStdString(ghostGapText(gap));
    }
    if (line != m_line) {
        m_line = line;
        emit changed();
    }
}

} // namespace corvanta
