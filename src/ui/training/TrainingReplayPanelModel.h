#pragma once

#include "replay/ReplayPlayer.h"
#include "scene/training/MonotonicClock.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariant>
#include <QtQml/qqml.h>

#include <nlohmann/json.hpp>

#include <memory>

namespace corvanta {

class GameRegistryHandle;
class ReplayView;

/// State and rules of the replay panel of one training record: which player to create, its loading,
/// the texts shown instead of it, and the controls' texts. The panel's QML lays out and binds.
///
/// Loading runs whenever the record, the registry or the host item changes: the previous player is
/// discarded and both texts cleared; without a replay nothing more happens; an unknown game or one
/// without a replay player sets the unavailable text; otherwise, once the host item exists, the player
/// is mounted into it, loaded with copies of the replay and configuration and given the current mode.
class TrainingReplayPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(corvanta::GameRegistryHandle* registry READ registry WRITE setRegistry NOTIFY registryChanged)
    Q_PROPERTY(QVariant record READ record WRITE setRecord NOTIFY recordChanged)
    Q_PROPERTY(QQuickItem* host READ host WRITE setHost NOTIFY hostChanged)
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool ready READ isReady NOTIFY statusChanged)
    Q_PROPERTY(bool showsPlayer READ showsPlayer NOTIFY statusChanged)
    Q_PROPERTY(QString message READ message NOTIFY statusChanged)
    Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY statusChanged)
    Q_PROPERTY(bool showsControls READ showsControls NOTIFY statusChanged)
    Q_PROPERTY(bool showsTrajectoryNote READ showsTrajectoryNote NOTIFY statusChanged)
    Q_PROPERTY(QString playerState READ playerState NOTIFY snapshotChanged)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY snapshotChanged)
    Q_PROPERTY(double currentTimeMs READ currentTimeMs NOTIFY snapshotChanged)
    Q_PROPERTY(double durationMs READ durationMs NOTIFY snapshotChanged)
    Q_PROPERTY(double playbackRate READ playbackRate NOTIFY snapshotChanged)
    Q_PROPERTY(QString playButtonText READ playButtonText NOTIFY snapshotChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY snapshotChanged)

public:
    explicit TrainingReplayPanelModel(QObject* parent = nullptr);
    ~TrainingReplayPanelModel() override;
    TrainingReplayPanelModel(const TrainingReplayPanelModel&) = delete;
    TrainingReplayPanelModel& operator=(const TrainingReplayPanelModel&) = delete;
    TrainingReplayPanelModel(TrainingReplayPanelModel&&) = delete;
    TrainingReplayPanelModel& operator=(TrainingReplayPanelModel&&) = delete;

    GameRegistryHandle* registry() const { return m_registry; }
    void setRegistry(GameRegistryHandle* registry);
    QVariant record() const { return m_record; }
    /// A training record as a JavaScript object or variant map.
    void setRecord(const QVariant& record);
    QQuickItem* host() const { return m_host; }
    void setHost(QQuickItem* host);
    /// "dynamic" or "trajectory"; other values are ignored.
    QString mode() const;
    void setMode(const QString& mode);

    bool isReady() const { return m_ready; }
    /// The record has a replay and neither the error nor the unavailable text is set.
    bool showsPlayer() const;
    /// What the panel shows instead of the player: the error, else the unavailable text, else the note
    /// for records without a replay; empty while the player is shown.
    QString message() const;
    bool messageIsError() const;
    /// The playback controls belong to the dynamic view of a ready player.
    bool showsControls() const { return m_ready && m_mode == ReplayMode::Dynamic; }
    /// The note explaining the trajectory view, shown with a ready player in that mode.
    bool showsTrajectoryNote() const { return m_ready && m_mode == ReplayMode::Trajectory; }

    QString playerState() const;
    bool isPlaying() const { return m_snapshot.state == PlayerState::Playing; }
    double currentTimeMs() const { return m_snapshot.currentTimeMs; }
    double durationMs() const { return m_snapshot.durationMs; }
    double playbackRate() const { return m_snapshot.playbackRate; }
    /// "暂停" while playing, else "播放".
    QString playButtonText() const;
    /// Current and total time as "MM:SS / MM:SS".
    QString timeText() const;

    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void restart();
    Q_INVOKABLE void seek(double ms);
    Q_INVOKABLE void setPlaybackRate(double rate);

    /// Replaces the clock the player's playback runs on; for tests in virtual time.
    void setClock(MonotonicClock clock);

signals:
    void registryChanged();
    void recordChanged();
    void hostChanged();
    void modeChanged();
    void statusChanged();
    void snapshotChanged();

private:
    void reload();
    void discardPlayer();
    void setSnapshot(const ReplayPlayerSnapshot& snapshot);

    QPointer<GameRegistryHandle> m_registry;
    QVariant m_record;
    nlohmann::ordered_json m_recordJson;
    QPointer<QQuickItem> m_host;
    ReplayMode m_mode = ReplayMode::Dynamic;
    MonotonicClock m_clock = systemMonotonicClock();
    std::unique_ptr<ReplayView> m_view;
    ReplayPlayer::Unsubscribe m_unsubscribe;
    ReplayPlayerSnapshot m_snapshot;
    QString m_errorText;
    QString m_unavailableText;
    bool m_ready = false;
};

} // namespace corvanta
