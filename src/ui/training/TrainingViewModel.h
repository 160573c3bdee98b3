#pragma once

#include "TrainingGhost.h"
#include "TrainingHub.h"
#include "guidance/WristGuidanceService.h"
#include "replay/ReplayRecorder.h"
#include "scene/training/TrainingGame.h"
#include "sensor/SensorSnapshot.h"
#include "training/GameHud.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace corvanta {

class GameDefinition;

/// View-model of the training page ("/training/:gameId"): one session of one game from the device
/// check and the neutral-pose confirmation through play, pauses and recovery to the saved result.
///
/// Created by the page with the hub and the element the game draws into; start() once the page is
/// shown. Everything it took (snapshots, foreground reports, the install blocker, the host's training
/// mode, the game) is given back when it is destroyed, and a session still running is aborted then.
class TrainingViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(corvanta::TrainingHub* hub READ hub WRITE setHub NOTIFY hubChanged REQUIRED)
    Q_PROPERTY(QQuickItem* gameHost READ gameHost WRITE setGameHost NOTIFY hubChanged)
    Q_PROPERTY(QString pageState READ pageState NOTIFY changed)
    Q_PROPERTY(QString pauseReason READ pauseReason NOTIFY changed)
    Q_PROPERTY(QString gameState READ gameState NOTIFY changed)
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(QString eyebrow READ eyebrow NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString scoreboard READ scoreboard NOTIFY changed)
    /// The HUD metrics one by one ("label value") and the ahead/behind line, for the compact overlay.
    Q_PROPERTY(QStringList hudPills READ hudPills NOTIFY changed)
    Q_PROPERTY(QString stateLabel READ stateLabel NOTIFY changed)
    Q_PROPERTY(bool canPause READ canPause NOTIFY changed)
    Q_PROPERTY(QString pauseButtonText READ pauseButtonText NOTIFY changed)
    Q_PROPERTY(bool endNeedsConfirmation READ endNeedsConfirmation NOTIFY changed)
    Q_PROPERTY(QString overlay READ overlay NOTIFY changed)
    Q_PROPERTY(QString overlayHeading READ overlayHeading NOTIFY changed)
    Q_PROPERTY(QString overlayText READ overlayText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString displayHint READ displayHint NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    /// The games' sound is switched off (the same switch as in the settings' "声音" card).
    Q_PROPERTY(bool soundMuted READ soundMuted NOTIFY changed)
    /// "与最佳成绩同场": offered once a stored session of the game and configuration is prepared.
    Q_PROPERTY(bool ghostAvailable READ ghostAvailable NOTIFY changed)
    Q_PROPERTY(bool ghostEnabled READ ghostEnabled WRITE setGhostEnabled NOTIFY changed)
    /// The HUD's ahead/behind line against the best session ("领先最佳 1.3 秒"), empty without a race.
    Q_PROPERTY(QString ghostLine READ ghostLine NOTIFY changed)

public:
    explicit TrainingViewModel(QObject* parent = nullptr);
    ~TrainingViewModel() override;

    [[nodiscard]] TrainingHub* hub() const { return m_hub; }
    void setHub(TrainingHub* hub);
    [[nodiscard]] QQuickItem* gameHost() const { return m_gameHost; }
    void setGameHost(QQuickItem* host);

    [[nodiscard]] QString pageState() const { return m_pageState; }
    [[nodiscard]] QString pauseReason() const { return m_pauseReason; }
    [[nodiscard]] QString gameState() const;
    [[nodiscard]] bool connected() const { return m_connected; }
    [[nodiscard]] QString eyebrow() const;
    [[nodiscard]] QString heading() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] QString scoreboard() const;
    [[nodiscard]] QStringList hudPills() const;
    [[nodiscard]] QString stateLabel() const;
    [[nodiscard]] bool canPause() const;
    [[nodiscard]] QString pauseButtonText() const;
    /// A session is under way (counting down, played or paused): ending it throws it away, so the page
    /// asks first.
    [[nodiscard]] bool endNeedsConfirmation() const;
    /// "guide" (the neutral-pose confirmation), "device" (the recovery panel) or "" while playing.
    [[nodiscard]] QString overlay() const;
    [[nodiscard]] QString overlayHeading() const;
    [[nodiscard]] QString overlayText() const;
    [[nodiscard]] QString errorText() const { return m_errorText; }
    [[nodiscard]] QString displayHint() const { return m_displayHint; }
    [[nodiscard]] bool saving() const { return m_saving; }
    /// The running game, for tests and the latency probe; null before set-up or for an unknown game.
    [[nodiscard]] TrainingGame* game() const { return m_game.get(); }

    void classBegin() override { }
    void componentComplete() override;

    /// The page is shown: take the blockers and subscriptions, enter training mode, mount the game.
    Q_INVOKABLE void start();
    /// The guide confirmed the neutral pose.
    Q_INVOKABLE void centerConfirmed();
    Q_INVOKABLE void togglePause();
    /// "结束训练": ends without a record.
    Q_INVOKABLE void endTraining();
    /// "重新连接" in the device overlay.
    Q_INVOKABLE void reconnect();
    /// The toolbar's sound switch.
    Q_INVOKABLE void toggleSound();
    [[nodiscard]] bool soundMuted() const;
    [[nodiscard]] bool ghostAvailable() const { return m_ghost && m_ghost->available(); }
    [[nodiscard]] bool ghostEnabled() const { return m_ghost && m_ghost->enabled(); }
    void setGhostEnabled(bool enabled);
    [[nodiscard]] QString ghostLine() const { return m_ghost ? m_ghost->line() : QString(); }

signals:
    void hubChanged();
    void changed();

private:
    void setUp();
    void onSnapshot(const SensorSnapshot& snapshot);
    void onActiveChanged(bool active);
    void mountGame();
    void pauseGame(const QString& reason);
    void showError(const QString& message);
    void requestReconnect();
    void publishGuidance();
    void onCompleted(const GameResult& result);
    void release();
    [[nodiscard]] double now() const;
    [[nodiscard]] QStringList metricPills() const;
    [[nodiscard]] SessionState sessionState() const;

    QCoro::Task<> runEnterTrainingMode(QPointer<TrainingViewModel> self);
    QCoro::Task<> runRefreshTrainingMode(QPointer<TrainingViewModel> self);
    QCoro::Task<> runReconnect(QPointer<TrainingViewModel> self);
    QCoro::Task<> runSave(QPointer<TrainingViewModel> self, CompletedSession session);

    TrainingHub* m_hub = nullptr;
    QPointer<QQuickItem> m_gameHost;
    const GameDefinition* m_definition = nullptr;
    std::unique_ptr<TrainingGame> m_game;
    /// Refers to m_game: made after it and released before it.
    std::unique_ptr<TrainingGhost> m_ghost;
    ReplayRecorder m_recorder;
    WristGuidanceService::Publisher m_guidance;
    GameHud m_hud {"训练准备", std::nullopt, {}};
    SessionState m_gameState = SessionState::Idle;
    QString m_pageState = QStringLiteral("checking-device");
    QString m_pauseReason = QStringLiteral("none");
    QString m_errorText;
    QString m_displayHint;
    bool m_connected = false;
    bool m_appActive = true;
    bool m_pausedByBackground = false;
    bool m_trainingModeEntered = false;
    bool m_started = false;
    bool m_saving = false;
    std::function<void()> m_releaseInstallBlocker;
    std::function<void()> m_unsubscribeSnapshots;
    std::function<void()> m_unsubscribeActivity;
};

} // namespace corvanta
