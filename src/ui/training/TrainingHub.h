#pragma once

#include "ghost/GhostRun.h"
#include "records/TrainingRecord.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace corvanta {

class AppActivityMonitor;
class Clock;
class ConnectionWorkflow;
class DifficultyAdvisor;
class GameRegistry;
class GhostSettingsRepository;
class InstallSafetyGuard;
class Router;
class SensorService;
class SoundFeedback;
class TrainingModeController;
class WristGuidanceService;

/// Carries what the training page works with into QML, where the page builds its own view-model over
/// it per session. Created once by the composition root.
class TrainingHub : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    /// Phones get the compact overlay instead of the desktop toolbar.
    Q_PROPERTY(bool mobileLayout READ mobileLayout WRITE setMobileLayout NOTIFY mobileLayoutChanged)

public:
    /// Stores the session, keeps it as the last completed one and queues its report; throws with the
    /// message the user reads when storing fails.
    using SaveCompleted = std::function<QCoro::Task<>(CompletedSession)>;
    /// The best stored session of a game and configuration, prepared as a ghost off the interface
    /// thread; null when there is none.
    using FindGhost = std::function<QCoro::Task<std::shared_ptr<const GhostRun>>(
        std::string gameId, nlohmann::ordered_json gameConfig)>;

    struct Parts {
        SensorService* sensor = nullptr;
        ConnectionWorkflow* workflow = nullptr;
        const GameRegistry* registry = nullptr;
        InstallSafetyGuard* installGuard = nullptr;
        AppActivityMonitor* activity = nullptr;
        TrainingModeController* trainingMode = nullptr;
        Router* router = nullptr;
        WristGuidanceService* guidance = nullptr;
        Clock* clock = nullptr;
        SaveCompleted save;
        /// The next session's adapted difficulty; none: every session runs with the defaults.
        const DifficultyAdvisor* difficulty = nullptr;
        /// The games' sound; none: sessions stay silent.
        SoundFeedback* sound = nullptr;
        /// The race against the best stored session; either none: the page offers no ghost.
        FindGhost findGhost;
        GhostSettingsRepository* ghostSettings = nullptr;
    };

    explicit TrainingHub(Parts parts, QObject* parent = nullptr)
        : QObject(parent)
        , m_parts(std::move(parts))
    {
    }

    [[nodiscard]] const Parts& parts() const { return m_parts; }

    [[nodiscard]] bool mobileLayout() const { return m_mobileLayout; }
    void setMobileLayout(bool mobile);

    /// Leaves the host's training mode without waiting; a page being destroyed cannot await it.
    void leaveTrainingMode();

signals:
    void mobileLayoutChanged();

private:
    QCoro::Task<> runLeaveTrainingMode(QPointer<TrainingHub> self);

    Parts m_parts;
#ifdef Q_OS_ANDROID
    bool m_mobileLayout = true;
#else
    bool m_mobileLayout = false;
#endif
};

} // namespace corvanta
