/*
 * Drives the replay panel of one training record. Setting the registry, the record or the host
 * rebuilds the player through reload. reload discards the previous ReplayView, clears both texts
 * and the snapshot, and resolves the record's gameId in the registry. It then creates the view,
 * mounts it, subscribes to its snapshots and loads the replay. A mode change goes straight to a
 * live view without reloading. The controls forward to the view and do nothing while there is
 * none.
 */
#include "TrainingReplayPanelModel.h"

#include "GameRegistryHandle.h"
#include "json/BoundedJson.h"
#include "replay/ReplaySanitizer.h"
#include "scene/training/ReplayView.h"
#include "training/TrainingFormat.h"

#include <QJSValue>
#include <QJsonDocument>
#include <QScopeGuard>

#include <exception>

namespace corvanta {

namespace {

const QString kUnknownGame = QStringLiteral("当前版本无法识别该游戏，暂不能播放历史轨迹。");
const QString kNoPlayer = QStringLiteral("当前游戏暂不支持历史回放。");
const QString kLoadFailed = QStringLiteral("回放数据加载失败：");
const QString kLoadFailedUnknown = QStringLiteral("回放数据加载失败，请稍后重试。");
const QString kNoReplay = QStringLiteral("该训练记录创建于轨迹回放功能启用前，暂无训练轨迹数据。");

/// The record as JSON; anything that is not a record becomes null.
nlohmann::ordered_json toJson(const QVariant& value)
{
    // QML hands JavaScript objects over wrapped as QJSValue; they are unwrapped to a plain variant
    // so that QJsonDocument can read them as an object.
    const QVariant plain = value.canConvert<QJSValue>() && value.userType() == qMetaTypeId<QJSValue>()
        ? value.value<QJSValue>().toVariant()
        : value;
    const QJsonDocument document = QJsonDocument::fromVariant(plain);
    // Lists, strings and empty variants are not objects and yield null, which hasReplay treats as
    // having no replay.
    if (!document.isObject())
        return nullptr;
    const QByteArray bytes = document.toJson(QJsonDocument::Compact);
    auto json = parseBoundedJson<nlohmann::ordered_json>(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // The record is serialized and parsed back through the bounded parser; a discarded parse also
    // yields null.
    return json.is_discarded() ? nlohmann::ordered_json() : json;
}

bool hasReplay(const nlohmann::ordered_json& record)
{
    if (!record.is_object())
        return false;
    const auto replay = record.find("replay");
    // A replay key that holds JSON null counts as absent, so the panel shows the no-replay note.
    return replay != record.end() && !replay->is_null();
}

} // namespace

TrainingReplayPanelModel::TrainingReplayPanelModel(QObject* parent)
    : QObject(parent)
{
}

TrainingReplayPanelModel::~TrainingReplayPanelModel()
{
    discardPlayer();
}

void TrainingReplayPanelModel::setRegistry(GameRegistryHandle* registry)
{
    // Assigning the same registry again neither emits nor reloads; setRecord has no such check and
    // reloads on every assignment.
    if (registry == m_registry)
        return;
    m_registry = registry;
    emit registryChanged();
    reload();
}

void TrainingReplayPanelModel::setRecord(const QVariant& record)
{
    m_record = record;
    m_recordJson = toJson(record);
    emit recordChanged();
    reload();
}

void TrainingReplayPanelModel::setHost(QQuickItem* host)
{
    if (host == m_host)
        return;
    m_host = host;
    emit hostChanged();
    reload();
}

QString TrainingReplayPanelModel::mode() const
{
    return QString::fromUtf8(toString(m_mode).data());
}

void TrainingReplayPanelModel::setMode(const QString& mode)
{
    const std::optional<ReplayMode> parsed = replayModeFromString(mode.toStdString());
    // Unknown strings and the current mode are ignored. statusChanged follows a change because
    // showsControls and showsTrajectoryNote depend on the mode.
    if (!parsed || *parsed == m_mode)
        return;
    m_mode = *parsed;
    emit modeChanged();
    emit statusChanged();
    if (m_view)
        m_view->setMode(m_mode);
}

void TrainingReplayPanelModel::setClock(MonotonicClock clock)
{
    m_clock = std::move(clock);
    reload();
}

bool TrainingReplayPanelModel::showsPlayer() const
{
    return hasReplay(m_recordJson) && m_errorText.isEmpty() && m_unavailableText.isEmpty();
}

QString TrainingReplayPanelModel::message() const
{
    if (!m_errorText.isEmpty())
        return m_errorText;
    if (!m_unavailableText.isEmpty())
        return m_unavailableText;
    // With no error and no unavailable text, the note appears only for a record without a replay;
    // otherwise the message is empty.
    return hasReplay(m_recordJson) ? QString() : kNoReplay;
}

bool TrainingReplayPanelModel::messageIsError() const
{
    return !m_errorText.isEmpty();
}

QString TrainingReplayPanelModel::playerState() const
{
    return QString::fromUtf8(toString(m_snapshot.state).data());
}

QString TrainingReplayPanelModel::playButtonText() const
{
    return isPlaying() ? QStringLiteral("暂停") : QStringLiteral("播放");
}

QString TrainingReplayPanelModel::timeText() const
{
    return QString::fromStdString(
        formatClock(m_snapshot.currentTimeMs) + " / " + formatClock(m_snapshot.durationMs));
}

void TrainingReplayPanelModel::togglePlay()
{
    if (!m_view)
        return;
    if (isPlaying())
        m_view->pause();
    else
        m_view->play();
}

void TrainingReplayPanelModel::restart()
{
    if (m_view)
        m_view->restart();
}

void TrainingReplayPanelModel::seek(double ms)
{
    if (m_view)
        m_view->seek(ms);
}

void TrainingReplayPanelModel::setPlaybackRate(double rate)
{
    if (m_view)
        m_view->setPlaybackRate(rate);
}

void TrainingReplayPanelModel::setSnapshot(const ReplayPlayerSnapshot& snapshot)
{
    // An unchanged snapshot emits nothing, so repeated equal reports from the view do not
    // re-notify QML.
    if (snapshot == m_snapshot)
        return;
    m_snapshot = snapshot;
    emit snapshotChanged();
}

void TrainingReplayPanelModel::discardPlayer()
{
    // Unsubscribe while the player still exists: the function refers to it.
    if (m_unsubscribe) {
        m_unsubscribe();
        m_unsubscribe = nullptr;
    }
    if (m_view) {
        m_view->destroy();
        m_view.reset();
    }
    // m_ready falls together with the player, which turns off both showsControls and
    // showsTrajectoryNote.
    m_ready = false;
}

void TrainingReplayPanelModel::reload()
{
    discardPlayer();
    m_errorText.clear();
    m_unavailableText.clear();
    setSnapshot({});
    // The guard emits statusChanged as the method leaves, on every early return below and after a
    // caught exception alike.
    const auto finish = qScopeGuard([this] { emit statusChanged(); });

    if (!hasReplay(m_recordJson) || !m_registry)
        return;
    const auto gameId = m_recordJson.find("gameId");
    const GameDefinition* definition = gameId != m_recordJson.end() && gameId->is_string()
        ? m_registry->registry().findGame(gameId->get<std::string>())
        : nullptr;
    if (definition == nullptr) {
        m_unavailableText = kUnknownGame;
        return;
    }
    m_view = ReplayView::create(*definition, m_clock);
    if (!m_view) {
        m_unavailableText = kNoPlayer;
        return;
    }
    // The view is dropped again and both texts stay empty, so showsPlayer is true while nothing is
    // mounted yet.
    if (!m_host) {
        // The host item appears when the panel is laid out; loading continues from setHost().
        m_view.reset();
        return;
    }
    try {
        m_view->mount(m_host);
        m_unsubscribe
            = m_view->onChanged([this](const ReplayPlayerSnapshot& snapshot) { setSnapshot(snapshot); });
        // hasReplay has already confirmed that the replay key exists, so at() finds it; the
        // configuration goes through sanitizeGameConfig first.
        m_view->load(m_recordJson.at("replay"), sanitizeGameConfig(m_recordJson));
        m_view->setMode(m_mode);
        // Ready is set only after mount, subscription, load and mode have all succeeded.
        m_ready = true;
    } catch (const std::exception& error) {
        // A throw unsubscribes and destroys the partly set-up view. The snapshot is reset again
        // because the subscription may already have pushed one.
        discardPlayer();
        setSnapshot({});
        m_errorText = kLoadFailed + QString::fromUtf8(error.what());
    } catch (...) {
        discardPlayer();
        setSnapshot({});
        m_errorText = kLoadFailedUnknown;
    }
}

} // namespace corvanta
