/*
 * Drives the four-direction range measurement held in m_flow from the sensor's snapshots, which
 * reach handle() through the subscription made in attach() and dropped in the destructor. handle()
 * aborts an attempt when connection or calibration is lost, raises centerRequired once per loss,
 * clears stale messages when input is ready again and feeds measuring samples into the flow.
 * ready() starts runCountdown, which ticks every kCountdownTick and then hands over to
 * checkCompletion, which polls every kCompletionCheck. Both loops carry the m_timerGeneration
 * value they started with, so stopTimers() ends them at their next wake-up. Most panel texts are
 * rebuilt from snapshot() each time they are read; refresh() pushes the state into the direction
 * list and guidance and then emits changed.
 */
#include "RomCalibrationPanelModel.h"

#include "profile/RomDirection.h"
#include "sensor/SensorService.h"
#include "time/Clock.h"
#include "time/Delay.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace corvanta {

namespace {

// Copies by explicit length, so the string_view need not be null-terminated.
QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Only the exact state text "connected" counts; any other state counts as not connected.
bool isConnected(const SensorSnapshot& snapshot)
{
    return snapshot.state == QLatin1String("connected");
}

} // namespace

RomCalibrationPanelModel::RomCalibrationPanelModel(QObject* parent)
    : CalibrationHubModel(parent)
{
}

RomCalibrationPanelModel::~RomCalibrationPanelModel()
{
    // Bumps the generation so any loop still waiting returns; the loops also check their QPointer,
    // which is null by then.
    stopTimers();
    if (m_unsubscribe)
        m_unsubscribe();
}

void RomCalibrationPanelModel::attach()
{
    // The lambda holds a raw this, so the destructor must call m_unsubscribe before the object
    // goes away.
    m_unsubscribe = hub()->sensor().onSnapshot([this](const SensorSnapshot& snapshot) { handle(snapshot); });
}

double RomCalibrationPanelModel::now() const
{
    return static_cast<double>(hub()->clock().nowMs());
}

RomFlowSnapshot RomCalibrationPanelModel::snapshot() const
{
    // With no hub yet, the flow is asked for its state at time 0.0 instead of dereferencing a null
    // hub().
    return m_flow.snapshot(hub() ? now() : 0.0);
}

bool RomCalibrationPanelModel::inputReady() const
{
    const auto snapshot = hub()->sensor().getSnapshot();
    return isConnected(snapshot) && snapshot.gameInput.calibrated;
}

OptionalWristGuidance RomCalibrationPanelModel::guidance() const
{
    // Every phase except Measuring asks for the neutral pose; while measuring the wrist is pointed
    // along the current direction's axis.
    if (m_flow.phase() != RomPhase::Measuring)
        return WristGuidance {WristGuidance::Kind::Neutral};
    const auto axis = axisOf(m_flow.currentDirection());
    return WristGuidance {WristGuidance::Kind::Reach, axis.x, axis.y};
}

void RomCalibrationPanelModel::handle(const SensorSnapshot& snapshot)
{
    const bool connected = isConnected(snapshot);
    const bool ready = connected && snapshot.gameInput.calibrated;
    const auto phase = m_flow.phase();
    bool dirty = false;
    // Only a running attempt, in countdown or measuring, is aborted; the connected flag chooses
    // between the lost-centre and disconnected messages.
    if ((phase == RomPhase::Countdown || phase == RomPhase::Measuring) && !ready) {
        abortAttempt(connected);
        dirty = true;
    }
    // m_centerRequestSent latches the request, so centerRequired is emitted once and only while
    // connected, when the centre step can actually run.
    if (connected && m_centerRequired && !m_centerRequestSent) {
        m_centerRequestSent = true;
        emit centerRequired();
    }
    // Runs only when input is ready, so it never undoes an abort made above in the same call,
    // because that abort needs input that is not ready.
    if (ready && (m_centerRequired || m_centerRequestSent || !m_message.isEmpty())) {
        m_centerRequired = false;
        m_centerRequestSent = false;
        m_message.clear();
        dirty = true;
    }
    // Samples move the live angle only; the completion check moves the progress bar.
    std::optional<double> live;
    // Reads the phase again instead of the cached value, so it sees any change abortAttempt made
    // and only feeds frames to a measuring flow.
    if (snapshot.frame && m_flow.phase() == RomPhase::Measuring) {
        const RelativeMotion motion = hub()->sensor().motion().getRelativeMotion(*snapshot.frame);
        m_flow.addSample(motion, snapshot.frame->timestamp);
        live = relativeTilt(m_flow.currentDirection(), motion);
    }
    // Outside measuring or without a frame live stays empty, which clears the angle text; the
    // signal fires only when the value changes.
    if (live != m_liveAngle) {
        m_liveAngle = live;
        emit liveAngleChanged();
    }
    // Samples alone never trigger refresh(), so the whole panel is rebuilt only when a state
    // change marked it dirty.
    if (dirty)
        refresh();
}

void RomCalibrationPanelModel::abortAttempt(bool connected)
{
    stopTimers();
    m_flow.abortCurrentAttempt();
    // Sets m_centerRequired without m_centerRequestSent, so the next connected snapshot emits
    // centerRequired.
    m_centerRequired = true;
    m_message = QString::fromUtf8(connected ? kCenterLostMessage : kDisconnectedMessage);
}

void RomCalibrationPanelModel::stopTimers()
{
    // Generation counter instead of stoppable timers: a loop started with generation 3 wakes, sees
    // 4 after this call and returns.
    ++m_timerGeneration;
}

void RomCalibrationPanelModel::refresh()
{
    // The direction rows are updated before changed is emitted, so the list already matches when
    // the panel rereads its properties.
    m_directions.update(snapshot());
    updateGuidance();
    emit changed();
}

void RomCalibrationPanelModel::ready()
{
    // Only the guide phase can start a countdown; a second press while counting is ignored.
    if (!hub() || m_flow.phase() != RomPhase::Guide)
        return;
    const auto sensor = hub()->sensor().getSnapshot();
    if (!isConnected(sensor)) {
        // Not connected: m_centerRequestSent stays false, so handle() emits centerRequired once
        // the device connects again.
        m_message = QString::fromUtf8(kNotConnectedMessage);
        m_centerRequired = true;
        refresh();
        return;
    }
    if (!sensor.gameInput.calibrated) {
        // Connected but not calibrated: the centre is requested at once, and the latch stops
        // handle() from requesting it a second time.
        m_message = QString::fromUtf8(kCenterNeededMessage);
        m_centerRequired = true;
        m_centerRequestSent = true;
        refresh();
        emit centerRequired();
        return;
    }
    m_message.clear();
    m_flow.beginCountdown();
    // Ends any older loop before the new one reads m_timerGeneration; the connect with an empty
    // callback runs the task without awaiting it.
    stopTimers();
    QCoro::connect(runCountdown(m_timerGeneration), this, [] {});
    refresh();
}

QCoro::Task<> RomCalibrationPanelModel::runCountdown(std::uint64_t generation)
{
    // The QPointer lets the loop notice, after each wait, that the model was deleted meanwhile.
    QPointer<RomCalibrationPanelModel> self(this);
    while (true) {
        co_await hub()->delay().wait(kCountdownTick);
        if (!self || generation != m_timerGeneration)
            co_return;
        if (!inputReady()) {
            // Decides the abort message from the sensor's current state rather than from a
            // snapshot.
            abortAttempt(hub()->sensor().state() == QLatin1String("connected"));
            refresh();
            co_return;
        }
        // A true result is taken as the switch into measuring, which starts the completion polling
        // below.
        const bool measuring = m_flow.advanceCountdown(now());
        refresh();
        if (measuring) {
            // Passes the same generation, so one stopTimers() also ends this follow-up loop.
            QCoro::connect(checkCompletion(generation), this, [] {});
            co_return;
        }
    }
}

QCoro::Task<> RomCalibrationPanelModel::checkCompletion(std::uint64_t generation)
{
    QPointer<RomCalibrationPanelModel> self(this);
    while (true) {
        co_await hub()->delay().wait(kCompletionCheck);
        if (!self || generation != m_timerGeneration || m_flow.phase() != RomPhase::Measuring)
            co_return;
        // When the flow reports the window complete, refresh() rebuilds the panel for the flow's
        // next phase and the loop ends.
        if (m_flow.complete(now())) {
            refresh();
            co_return;
        }
        // The progress bar moves with time, not only with frames.
        emit changed();
    }
}

void RomCalibrationPanelModel::accept()
{
    // Accepting, like retrying below, is allowed only while a result is being reviewed.
    if (m_flow.phase() != RomPhase::Review)
        return;
    if (!m_flow.accept()) {
        // Read after the refused accept, so the result's own message is preferred over the generic
        // refusal text.
        const auto& result = snapshot().measurement.result;
        m_message = result && result->message ? QString::fromStdString(*result->message)
                                              : QString::fromUtf8(kAcceptRefusedMessage);
    } else {
        m_message.clear();
    }
    refresh();
}

void RomCalibrationPanelModel::retry()
{
    if (m_flow.phase() != RomPhase::Review)
        return;
    m_flow.retry();
    m_message.clear();
    refresh();
}

// A flow with no range to finish emits nothing; the map keys match the names that the page's
// save() reads.
void RomCalibrationPanelModel::finish()
{
    const auto range = m_flow.finish();
    if (!range)
        return;
    emit completed({{QStringLiteral("leftMax"), range->leftMax},
        {QStringLiteral("rightMax"), range->rightMax}, {QStringLiteral("forwardMax"), range->forwardMax},
        {QStringLiteral("backwardMax"), range->backwardMax}});
}

void RomCalibrationPanelModel::cancel()
{
    // Timers are stopped before the flow is cancelled, and cancelled is emitted whatever phase the
    // flow was in.
    stopTimers();
    m_flow.cancel();
    emit cancelled();
}

QString RomCalibrationPanelModel::phase() const
{
    switch (m_flow.phase()) {
    case RomPhase::Countdown:
        return QStringLiteral("countdown");
    case RomPhase::Measuring:
        return QStringLiteral("measuring");
    case RomPhase::Review:
        return QStringLiteral("review");
    case RomPhase::Summary:
        return QStringLiteral("summary");
    case RomPhase::Guide:
        break;
    }
    // Guide breaks out of the switch, so it and any value not listed yield "guide".
    return QStringLiteral("guide");
}

bool RomCalibrationPanelModel::resultValid() const
{
    const auto result = snapshot().measurement.result;
    return result && result->valid;
}

QString RomCalibrationPanelModel::kicker() const
{
    const auto s = snapshot();
    const auto label = qs(presentationOf(s.direction).label);
    switch (s.phase) {
    case RomPhase::Guide:
        // The counter is 1-based: directionIndex 0 of 4 directions reads "第 1 / 4 项".
        return QStringLiteral("第 %1 / %2 项").arg(s.directionIndex + 1).arg(s.totalDirections);
    case RomPhase::Countdown:
        return QStringLiteral("准备测量：") + label;
    case RomPhase::Measuring:
        return QStringLiteral("正在测量：") + label;
    case RomPhase::Review:
        return resultValid() ? label + QStringLiteral("测量结果") : QStringLiteral("未完成");
    case RomPhase::Summary:
        break;
    }
    return QStringLiteral("个人活动范围");
}

QString RomCalibrationPanelModel::symbol() const
{
    const auto s = snapshot();
    switch (s.phase) {
    case RomPhase::Guide:
    case RomPhase::Measuring:
        return qs(presentationOf(s.direction).icon);
    case RomPhase::Countdown:
        return QString::number(s.countdown);
    case RomPhase::Review:
        // resultValid() has already checked that a result exists before it is dereferenced here.
        return resultValid() ? RomDirectionListModel::formatAngle(s.measurement.result->measuredRom)
                             : QString();
    case RomPhase::Summary:
        break;
    }
    return {};
}

QString RomCalibrationPanelModel::heading() const
{
    const auto s = snapshot();
    const auto label = qs(presentationOf(s.direction).label);
    switch (s.phase) {
    case RomPhase::Guide:
        return label;
    case RomPhase::Countdown:
        return QStringLiteral("请回到自然中心位置");
    case RomPhase::Measuring:
        return QStringLiteral("缓慢") + label + QStringLiteral("移动");
    case RomPhase::Review:
        return resultValid() ? QStringLiteral("本次测量有效") : QStringLiteral("本次测量未完成");
    case RomPhase::Summary:
        break;
    }
    return QStringLiteral("测量已完成");
}

QStringList RomCalibrationPanelModel::paragraphs() const
{
    const auto s = snapshot();
    const auto& presentation = presentationOf(s.direction);
    switch (s.phase) {
    case RomPhase::Guide:
        // The guide shows only the first two instruction lines of the direction.
        return {qs(presentation.instructions[0]), qs(presentation.instructions[1])};
    case RomPhase::Countdown:
        return {QStringLiteral("准备好后，缓慢") + qs(presentation.label) + QStringLiteral("移动。")};
    case RomPhase::Measuring:
        return {QStringLiteral("达到舒适最大位置后保持，请保持设备连接。")};
    case RomPhase::Review: {
        if (resultValid())
            return {};
        const auto& result = s.measurement.result;
        return {result && result->message ? QString::fromStdString(*result->message)
                                          : QString::fromUtf8(kNoDataMessage)};
    }
    case RomPhase::Summary:
        break;
    }
    return {QStringLiteral("后续训练会在你的舒适活动范围内进行。")};
}

QString RomCalibrationPanelModel::liveAngleText() const
{
    // One decimal place: a live angle of 12.34 reads "当前 12.3°"; without a live angle the text is
    // empty.
    return m_liveAngle ? QStringLiteral("当前 %1°").arg(*m_liveAngle, 0, 'f', 1) : QString();
}

int RomCalibrationPanelModel::progress() const
{
    const auto s = snapshot();
    // Outside measuring, or when the window duration is zero or negative, the bar shows 0 and
    // nothing is divided.
    if (s.phase != RomPhase::Measuring || s.measurementDurationMs <= 0)
        return 0;
    // Elapsed over duration as a rounded percent, capped at 100 so the bar never overshoots once
    // the window has run out.
    return static_cast<int>(
        std::min(100L, std::lround(s.measurement.elapsedMs / s.measurementDurationMs * 100.0)));
}

} // namespace corvanta
