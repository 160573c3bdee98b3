/*
 * Runs one training session for the page. setUp runs when QML completes the component: it resolves
 * the routed game and builds a TrainingGame whose hooks feed state, HUD, replay events and
 * completion back here, then wires up the ghost and sound. start takes the install blocker,
 * subscribes to sensor snapshots and app activity, enters training mode and queues mountGame. The
 * page state moves from checking or device-required to center-guide, then to playing, with
 * recalibrating after a disconnect or a return from background; centerConfirmed advances it. A
 * completed session is saved detached before routing to the result page. release undoes what start
 * and setUp acquired.
 */
#include "TrainingViewModel.h"

#include "TrainingPageState.h"
#include "app/Router.h"
#include "connection/ConnectionWorkflow.h"
#include "host/AppActivityMonitor.h"
#include "host/TrainingModeController.h"
#include "records/DifficultyAdvisor.h"
#include "sensor/DetachedTask.h"
#include "sensor/SensorService.h"
#include "sound/SoundFeedback.h"
#include "time/Clock.h"
#include "training/GameRegistry.h"
#include "updates/InstallSafetyGuard.h"

#include <QMetaObject>

#include <exception>
#include <utility>

namespace corvanta {
namespace {

using namespace training_page;

// These pause reasons are kept in m_pauseReason. Only a disconnect or background pause is resumed
// after recalibration; a manual pause stays paused.
constexpr const char* kReasonNone = "none";
constexpr const char* kReasonManual = "manual";
constexpr const char* kReasonDisconnect = "disconnect";
constexpr const char* kReasonBackground = "app-background";

// Countdown counts as running, so a disconnect or backgrounding during the countdown also pauses
// the session.
bool isRunning(SessionState state)
{
    return state == SessionState::Countdown || state == SessionState::Playing
        || state == SessionState::Paused;
}

} // namespace

TrainingViewModel::TrainingViewModel(QObject* parent)
    : QObject(parent)
{
}

TrainingViewModel::~TrainingViewModel()
{
    release();
}

void TrainingViewModel::setHub(TrainingHub* hub)
{
    if (m_hub == hub)
        return;
    m_hub = hub;
    emit hubChanged();
}

void TrainingViewModel::setGameHost(QQuickItem* host)
{
    if (m_gameHost == host)
        return;
    m_gameHost = host;
    emit hubChanged();
}

void TrainingViewModel::componentComplete()
{
    setUp();
}

double TrainingViewModel::now() const
{
    // This is reached only through publishGuidance while a game exists, which implies a hub with
    // its clock.
    return m_hub->parts().clock->monotonicMs();
}

SessionState TrainingViewModel::sessionState() const
{
    return m_gameState;
}

void TrainingViewModel::setUp()
{
    // A found definition blocks any rerun, even when the game is disabled. In both the unknown and
    // the disabled case no game is built, and start then routes away.
    if (m_hub == nullptr || m_definition != nullptr)
        return;
    const auto& parts = m_hub->parts();
    const std::string gameId = parts.router->param(QStringLiteral("gameId")).toStdString();
    m_definition = parts.registry->findGame(gameId);
    if (m_definition == nullptr || !m_definition->definition().enabled)
        return;
    GameHooks hooks;
    hooks.onSessionStateChanged = [this](SessionState state) {
        // The exchange hands the previous state to sound feedback, which reacts to the transition
        // rather than only to the new state.
        const auto previous = std::exchange(m_gameState, state);
        if (auto* sound = m_hub->parts().sound)
            sound->onStateChange(previous, state);
        emit changed();
    };
    hooks.onHudChanged = [this](const GameHud& hud) {
        m_hud = hud;
        emit changed();
    };
    hooks.onReplayEvent = [this](const ReplayEvent& event) {
        m_recorder.recordEvent(event);
        if (auto* sound = m_hub->parts().sound)
            sound->onEvent(event.type);
    };
    hooks.onCompleted = [this](const GameResult& result) { onCompleted(result); };
    // Without an advisor, or without a proposal for this game id, the game runs with its defaults.
    const auto difficulty = parts.difficulty != nullptr ? parts.difficulty->proposal(gameId) : std::nullopt;
    m_game = std::make_unique<TrainingGame>(
        *m_definition, std::move(hooks), difficulty, [clock = parts.clock] { return clock->monotonicMs(); });
    connect(m_game.get(), &TrainingGame::failed, this, &TrainingViewModel::showError);
    m_ghost = std::make_unique<TrainingGhost>(parts, gameId, *m_game);
    connect(m_ghost.get(), &TrainingGhost::changed, this, &TrainingViewModel::changed);
    // The ghost recomputes its gap line on each frame the game advances.
    connect(m_game.get(), &TrainingGame::advanced, m_ghost.get(), &TrainingGhost::onAdvanced);
    if (auto* sound = parts.sound) {
        connect(m_game.get(), &TrainingGame::advanced, this, [this, sound](double at) {
            // Countdown sounds follow the remaining countdown time in each frame's snapshot, and
            // only while the state is Countdown.
            if (m_gameState == SessionState::Countdown)
                sound->onCountdown(m_game->session().getSnapshot(at).countdownRemainingMs);
        });
        connect(sound, &SoundFeedback::settingsChanged, this, &TrainingViewModel::changed);
    }
    emit changed();
}

void TrainingViewModel::start()
{
    // m_started keeps start to one run. The install blocker and the route watch are taken even
    // when no game exists.
    if (m_hub == nullptr || m_started)
        return;
    m_started = true;
    const auto& parts = m_hub->parts();
    m_releaseInstallBlocker
        = parts.installGuard->acquire(QString::fromLatin1(InstallSafetyGuard::kReasonTraining));
    // Leaving the route ends the session at once; the page itself goes only when QML deletes it later.
    connect(parts.router, &Router::routeChanged, this, [this, router = parts.router] {
        // Any route away from the training page releases the sensors, the game and the blockers at
        // once.
        if (router->page() != QLatin1String("TrainingView"))
            release();
    });
    if (!m_game) {
        // Not from inside the page's own creation, which the router's change would replace under it.
        QMetaObject::invokeMethod(
            this,
            [router = parts.router] { router->replace(QStringLiteral("/games?error=game-unavailable")); },
            Qt::QueuedConnection);
        return;
    }
    m_guidance = parts.guidance->publisher();
    m_unsubscribeActivity = parts.activity->onActiveChanged([this](bool active) { onActiveChanged(active); });
    m_unsubscribeSnapshots
        = parts.sensor->onSnapshot([this](const SensorSnapshot& snapshot) { onSnapshot(snapshot); });
    startDetached(this, &TrainingViewModel::runEnterTrainingMode);
    // Mounted from the event loop, once the page that holds the game host has been laid out.
    QMetaObject::invokeMethod(this, &TrainingViewModel::mountGame, Qt::QueuedConnection);
}

void TrainingViewModel::onSnapshot(const SensorSnapshot& snapshot)
{
    m_connected = snapshot.state == sensor_state::kConnected;
    // A disconnect while a running session is on the playing page pauses it and asks for
    // recalibration. A session already paused keeps its earlier reason, so a manual pause is not
    // resumed after reconnecting.
    if (m_pageState == QLatin1String(kPagePlaying) && !m_connected && isRunning(sessionState())) {
        if (sessionState() != SessionState::Paused)
            m_pauseReason = QString::fromLatin1(kReasonDisconnect);
        m_game->pause();
        m_pageState = QString::fromLatin1(kPageRecalibrating);
    }
    // Input is passed on in every page state. Only connected frames of a Playing session are
    // recorded, stamped with the training elapsed time.
    m_game->setInput(snapshot.gameInput);
    if (m_pageState == QLatin1String(kPagePlaying) && m_connected && sessionState() == SessionState::Playing)
        m_recorder.recordInput(snapshot.gameInput, m_game->getTrainingElapsedMs());
    // Until the mount, the page follows the connection: checking or device-required becomes
    // center-guide when connected and device-required when not.
    if (m_pageState == QLatin1String(kPageChecking) || m_pageState == QLatin1String(kPageDeviceRequired))
        m_pageState = QString::fromLatin1(m_connected ? kPageCenterGuide : kPageDeviceRequired);
    publishGuidance();
    emit changed();
}

void TrainingViewModel::publishGuidance()
{
    // Guidance is published only on the playing page; every other state clears it.
    if (m_pageState == QLatin1String(kPagePlaying) && m_game)
        m_guidance.publish(m_game->session().guidance(now()));
    else
        m_guidance.clear();
}

void TrainingViewModel::onActiveChanged(bool active)
{
    if (active == m_appActive)
        return;
    m_appActive = active;
    if (!active) {
        // Backgrounding pauses only a running session on the playing page. A manual reason is
        // kept, so returning does not resume that session on its own.
        if (m_pageState != QLatin1String(kPagePlaying) || !isRunning(sessionState()))
            return;
        m_pausedByBackground = true;
        if (m_pauseReason != QLatin1String(kReasonManual) && sessionState() != SessionState::Paused)
            m_pauseReason = QString::fromLatin1(kReasonBackground);
        m_game->pause();
        emit changed();
        return;
    }
    // Training mode is refreshed on every return to the foreground once it has been entered.
    if (m_trainingModeEntered)
        startDetached(this, &TrainingViewModel::runRefreshTrainingMode);
    // Only a session paused by going to the background is sent to recalibration: calibration is
    // reset, and a reconnect is requested if the sensor dropped meanwhile.
    if (m_pausedByBackground && sessionState() == SessionState::Paused) {
        m_pausedByBackground = false;
        m_hub->parts().sensor->resetCalibration();
        m_pageState = QString::fromLatin1(kPageRecalibrating);
        if (!m_connected)
            requestReconnect();
        publishGuidance();
        emit changed();
    }
}

void TrainingViewModel::mountGame()
{
    if (!m_game)
        return;
    // Without the host item the game cannot be mounted; the error is shown and the page state is
    // left as it is.
    if (m_gameHost == nullptr) {
        showError(QStringLiteral("游戏容器尚未创建。"));
        return;
    }
    try {
        m_game->mount(m_gameHost);
    } catch (const std::exception& error) {
        showError(QString::fromUtf8(error.what()));
        return;
    }
    // Every session starts from a fresh neutral-pose confirmation.
    m_hub->parts().sensor->resetCalibration();
    // From here the page waits either for a connection or for the user to confirm the neutral
    // pose.
    m_pageState = QString::fromLatin1(m_connected ? kPageCenterGuide : kPageDeviceRequired);
    if (!m_connected)
        requestReconnect();
    emit changed();
}

void TrainingViewModel::centerConfirmed()
{
    if (!m_game)
        return;
    // Confirming during recalibration returns the page to playing. Only a disconnect or background
    // pause is resumed; if the resume throws, the reason is kept and the error is shown.
    if (m_pageState == QLatin1String(kPageRecalibrating)) {
        m_pageState = QString::fromLatin1(kPagePlaying);
        if (m_pauseReason == QLatin1String(kReasonDisconnect)
            || m_pauseReason == QLatin1String(kReasonBackground)) {
            try {
                m_game->resume();
                m_pauseReason = QString::fromLatin1(kReasonNone);
            } catch (const std::exception& error) {
                m_errorText = QString::fromUtf8(error.what());
            }
        }
        publishGuidance();
        emit changed();
        return;
    }
    // Otherwise this is the first confirmation: the recorder and the sound session are reset
    // before start, so each session records from empty.
    m_pageState = QString::fromLatin1(kPageReady);
    m_pauseReason = QString::fromLatin1(kReasonNone);
    m_recorder.reset();
    if (auto* sound = m_hub->parts().sound)
        sound->beginSession();
    try {
        m_game->start();
        m_pageState = QString::fromLatin1(kPagePlaying);
        m_errorText.clear();
    } catch (const std::exception& error) {
        // Back to the guide so that the user can confirm again once the cause is gone.
        m_pageState = QString::fromLatin1(kPageCenterGuide);
        m_errorText = QString::fromUtf8(error.what());
    }
    publishGuidance();
    emit changed();
}

void TrainingViewModel::pauseGame(const QString& reason)
{
    m_pauseReason = reason;
    // pauseGame dereferences the game; togglePause checks that a game exists before calling it.
    m_game->pause();
}

void TrainingViewModel::togglePause()
{
    if (!m_game || !canPause())
        return;
    if (sessionState() == SessionState::Paused) {
        try {
            m_game->resume();
            // The reason is cleared only when the resume succeeds.
            m_pauseReason = QString::fromLatin1(kReasonNone);
        } catch (const std::exception& error) {
            m_errorText = QString::fromUtf8(error.what());
        }
    } else {
        pauseGame(QString::fromLatin1(kReasonManual));
    }
    emit changed();
}

void TrainingViewModel::endTraining()
{
    // Aborting ends the session before navigating; the route change then triggers release.
    if (m_game)
        m_game->abort();
    m_hub->parts().router->push(QStringLiteral("/games"));
}

void TrainingViewModel::toggleSound()
{
    if (m_hub != nullptr && m_hub->parts().sound != nullptr)
        m_hub->parts().sound->setMuted(!soundMuted());
}

bool TrainingViewModel::soundMuted() const
{
    // With no hub or no sound feedback, sound counts as muted.
    return m_hub == nullptr || m_hub->parts().sound == nullptr || m_hub->parts().sound->settings().muted;
}

void TrainingViewModel::reconnect()
{
    m_errorText.clear();
    emit changed();
    // reconnect is the user's retry and clears the shown error first; requestReconnect on its own
    // keeps the error.
    requestReconnect();
}

void TrainingViewModel::requestReconnect()
{
    startDetached(this, &TrainingViewModel::runReconnect);
}

void TrainingViewModel::showError(const QString& message)
{
    m_errorText = message;
    emit changed();
}

void TrainingViewModel::onCompleted(const GameResult& result)
{
    // The session is built now, while the game and the recorder still hold it. The recorder
    // finishes with the result's durationMs, or 0 when that is absent, and the raced ghost id goes
    // along.
    CompletedSession session {m_definition->definition().id, m_definition->definition().name, result,
        m_recorder.finish(result.value("durationMs", 0.0)).toJson(), m_game->configSnapshot(),
        m_ghost->racedSessionId()};
    m_guidance.clear();
    // Reported from inside the game's frame; the save may leave the page, which takes the game with it.
    QMetaObject::invokeMethod(
        this,
        [this, session = std::move(session)]() mutable {
            startDetached(this, &TrainingViewModel::runSave, std::move(session));
        },
        Qt::QueuedConnection);
}

QCoro::Task<> TrainingViewModel::runSave(QPointer<TrainingViewModel> self, CompletedSession session)
{
    m_saving = true;
    emit changed();
    Router* router = m_hub->parts().router;
    QString failure;
    try {
        co_await m_hub->parts().save(std::move(session));
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // After the await, self catches the page having been destroyed; a failed save keeps the page
    // and shows the error, while success routes to the result page.
    if (!self)
        co_return;
    m_saving = false;
    if (!failure.isEmpty()) {
        showError(QStringLiteral("训练已完成，但保存历史失败：") + failure);
        co_return;
    }
    emit changed();
    router->push(QStringLiteral("/result"));
}

QCoro::Task<> TrainingViewModel::runEnterTrainingMode(QPointer<TrainingViewModel> self)
{
    const TrainingModeResult result = co_await m_hub->parts().trainingMode->enterTrainingMode();
    if (!self)
        co_return;
    // This flag gates the refresh on returning from the background and the leave in release.
    m_trainingModeEntered = true;
    QStringList hints;
    // The hints apply only on a native host; each one reports a system request that did not take,
    // and they are joined into a single line.
    if (result.native && !result.orientationLocked)
        hints.push_back(QStringLiteral("系统未能锁定横屏，建议将设备横向放置。"));
    if (result.native && !result.systemBarsHidden)
        hints.push_back(QStringLiteral("系统未能进入完整全屏模式。"));
    m_displayHint = hints.join(QLatin1Char(' '));
    emit changed();
}

QCoro::Task<> TrainingViewModel::runRefreshTrainingMode(QPointer<TrainingViewModel> self)
{
    co_await m_hub->parts().trainingMode->refreshTrainingMode();
    Q_UNUSED(self)
}

QCoro::Task<> TrainingViewModel::runReconnect(QPointer<TrainingViewModel> self)
{
    ConnectionWorkflow* workflow = m_hub->parts().workflow;
    try {
        co_await workflow->reconnectNow();
    } catch (const std::exception& error) {
        // The error is shown only if the page still exists; on success nothing is needed here,
        // since later snapshots update m_connected.
        if (self)
            showError(QString::fromUtf8(error.what()));
    }
}

void TrainingViewModel::setGhostEnabled(bool enabled)
{
    if (m_ghost)
        m_ghost->setEnabled(enabled);
}

void TrainingViewModel::release()
{
    // The subscriptions are dropped first so that no snapshot or activity callback reaches a game
    // being torn down. Each one is cleared before it is called, so a second release skips it.
    if (m_unsubscribeSnapshots)
        std::exchange(m_unsubscribeSnapshots, nullptr)();
    if (m_unsubscribeActivity)
        std::exchange(m_unsubscribeActivity, nullptr)();
    m_guidance.clear();
    if (m_hub != nullptr && m_hub->parts().sound != nullptr)
        m_hub->parts().sound->endSession();
    // The ghost holds a reference to the game, so it is destroyed before the game.
    m_ghost.reset();
    if (m_game) {
        // A finished session is unaffected; one still running ends without a record.
        m_game->abort();
        m_game->destroy();
        m_game.reset();
    }
    if (m_releaseInstallBlocker)
        std::exchange(m_releaseInstallBlocker, nullptr)();
    if (m_trainingModeEntered && m_hub != nullptr)
        m_hub->leaveTrainingMode();
    m_trainingModeEntered = false;
}

} // namespace corvanta
