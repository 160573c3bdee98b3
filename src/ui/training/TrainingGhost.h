#pragma once

#include "TrainingHub.h"
#include "ghost/GhostRun.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <string>

namespace corvanta {

class TrainingGame;

/// The training page's race against the user's best stored session of the game and configuration.
///
/// The ghost is prepared on the record store's worker as soon as the page sets up, long before the
/// countdown ends, so no frame waits for it. It is only drawn and compared against: the game never sees
/// it. The switch is remembered per game and offered once a stored session exists.
class TrainingGhost : public QObject {
    Q_OBJECT

public:
    /// `game` must outlive this object; without the hub's ghost parts nothing is offered.
    TrainingGhost(
        const TrainingHub::Parts& parts, std::string gameId, TrainingGame& game, QObject* parent = nullptr);

    /// A stored session to race has been prepared.
    [[nodiscard]] bool available() const { return m_run != nullptr; }
    /// The remembered switch; off while nothing is available.
    [[nodiscard]] bool enabled() const { return available() && m_enabled; }
    void setEnabled(bool enabled);
    /// The HUD's ahead/behind line, empty while no ghost runs alongside a playing session.
    [[nodiscard]] QString line() const { return m_line; }
    /// The session the user raced against while playing, for the record.
    [[nodiscard]] std::optional<std::string> racedSessionId() const;

    /// A frame has stepped the session to `now`.
    void onAdvanced(double now);

signals:
    void changed();

private:
    QCoro::Task<> runLoad(
        QPointer<TrainingGhost> self, TrainingHub::FindGhost find, nlohmann::ordered_json gameConfig);
    void apply();

    std::string m_gameId;
    TrainingGame& m_game;
    GhostSettingsRepository* m_settings = nullptr;
    std::shared_ptr<const GhostRun> m_run;
    bool m_enabled = false;
    bool m_raced = false;
    QString m_line;
};

} // namespace corvanta
