/*
 * Backs the developer debug page: it collects sensor snapshots, keeps a plot of recent angles and
 * game input, formats the sensor's status lines, and runs battery reads, recalibration, a manual
 * disconnect and a screen-latency self-test. receive() only stores the latest snapshot and sets
 * flags. onDisplayFrame(), called once by attach() and then by the plot surface on each frame,
 * turns those flags into a redrawn plot, new status lines and progress updates. The latency
 * measurer is shared with the window's frameSwapped handler, which may run on the render thread,
 * so its accesses here take m_latencyMutex. Battery reads and disconnects run as detached
 * coroutines that check a QPointer to the model after awaiting.
 */
#include "DeveloperDebugViewModel.h"

#include "connection/ConnectionWorkflow.h"
#include "scene/diagnostics/SignalPlotScene.h"
#include "scene/render/SceneSurface.h"
#include "sensor/DetachedTask.h"
#include "sensor/SensorService.h"
#include "time/Clock.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickWindow>

namespace corvanta {

namespace {

Q_LOGGING_CATEGORY(lcDiagnostics, "corvanta.ui.diagnostics")

const QColor kPlotBackground {0xff, 0xff, 0xff};

int utcOffsetAt(const BatteryReading& battery)
{
    // No battery timestamp gives a zero offset.
    if (!battery.updatedAt)
        return 0;
    // The offset is taken at the reading's own instant rather than at the current time.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(*battery.updatedAt)).offsetFromUtc();
}

} // namespace

DeveloperDebugViewModel::DeveloperDebugViewModel(QObject* parent)
    : SettingsHubModel(parent)
    , m_latencyResult(QString::fromUtf8(kLatencyIdle))
{
}

DeveloperDebugViewModel::~DeveloperDebugViewModel()
{
    // The frameSwapped connection goes first, so no render-thread call reaches a model being
    // destroyed; then the sensor subscription ends and the plot is released.
    QObject::disconnect(m_presentedConnection);
    if (m_unsubscribe)
        m_unsubscribe();
    releasePlot();
}

void DeveloperDebugViewModel::attach()
{
    m_unsubscribe = hub()->sensor().onSnapshot([this](const SensorSnapshot& snapshot) { receive(snapshot); });
    // The first lines appear with the page, before its first frame.
    onDisplayFrame();
}

void DeveloperDebugViewModel::receive(const SensorSnapshot& snapshot)
{
    // A frame counts as new only when its timestamp differs from the last one seen, so a snapshot
    // repeating a frame adds no plot point and no latency arrival.
    const bool newFrame
        = snapshot.frame && (!m_lastFrameTimestamp || snapshot.frame->timestamp != *m_lastFrameTimestamp);
    if (newFrame) {
        m_lastFrameTimestamp = snapshot.frame->timestamp;
        const auto& frame = *snapshot.frame;
        m_history.add(
            {frame.timestamp, frame.angleX, frame.angleY, snapshot.gameInput.x, snapshot.gameInput.y});
        m_historyChanged = true;
        // The measurer is shared with the frameSwapped handler on the render thread.
        const std::lock_guard lock(m_latencyMutex);
        m_latency.noteArrival(hub()->clock().monotonicMs());
    }
    // Losing the connection during a test ends it with the cancelled message.
    if (snapshot.state != sensor_state::kConnected && latencyRunning())
        finishLatencyTest(QString::fromUtf8(kLatencyCancelled));
    m_latest = snapshot;
    // Status lines are rebuilt on the next display frame, not on every snapshot.
    m_dirty = true;
}

void DeveloperDebugViewModel::onDisplayFrame()
{
    if (!isAttached())
        return;
    {
        const std::lock_guard lock(m_latencyMutex);
        m_latency.noteFrameStart();
    }
    if (latencyRunning()) {
        const std::size_t progress = [this] {
            const std::lock_guard lock(m_latencyMutex);
            return m_latency.framesMeasured();
        }();
        // latencyChanged fires only when the measured frame count has moved, not on every frame.
        if (progress != m_shownProgress) {
            m_shownProgress = progress;
            emit latencyChanged();
        }
    }
    // The plot is redrawn only when new samples or a resize arrived and a surface is mounted.
    if (m_historyChanged && m_surface && m_plot) {
        m_historyChanged = false;
        m_plot->render(m_history, m_surface->size());
        m_surface->markDirty();
    }
    if (!m_dirty)
        return;
    m_dirty = false;
    SensorStatusInput input;
    input.state = m_latest.state.toStdString();
    input.rateHz = m_latest.rateHz;
    input.frame = m_latest.frame;
    input.gameInput = m_latest.gameInput;
    // Calibration is read at the frame's own timestamp, or at the clock's current time when no
    // frame has arrived yet.
    const double zeroAt
        = m_latest.frame ? m_latest.frame->timestamp : static_cast<double>(hub()->clock().nowMs());
    const auto zero = hub()->sensor().motion().getCalibrationSnapshot(zeroAt);
    input.zeroAngleX = zero.zeroAngleX;
    input.zeroAngleY = zero.zeroAngleY;
    input.battery = m_latest.battery;
    input.rawHex = m_latest.rawHex;
    input.utcOffsetSeconds = utcOffsetAt(m_latest.battery);
    const auto lines = formatSensorStatus(input);
    const bool stateChanged = m_shownState != m_latest.state;
    // Identical lines with an unchanged state emit nothing; actionsChanged is emitted only when
    // the state changed.
    if (lines == m_lines && !stateChanged)
        return;
    m_lines = lines;
    m_shownState = m_latest.state;
    emit linesChanged();
    if (stateChanged)
        emit actionsChanged();
}

void DeveloperDebugViewModel::mountPlot(QQuickItem* container)
{
    // Any previous plot and surface are released first, so mounting twice keeps one surface; a
    // null container just unmounts.
    releasePlot();
    if (container == nullptr)
        return;
    auto* surface = new SceneSurface(kPlotBackground, container);
    m_plot = std::make_unique<SignalPlotScene>(surface->stage());
    m_surface = surface;
    // Set so the first frame draws the existing history at once.
    m_historyChanged = true;
    // A resize forces a redraw at the new size on the next frame.
    m_surface->setResizeCallback([this] { m_historyChanged = true; });
    // From here on the surface's frames drive onDisplayFrame().
    m_surface->setFrameCallback([this] { onDisplayFrame(); });
}

void DeveloperDebugViewModel::releasePlot()
{
    // The scene is reset before its surface is deleted, since it was built on that surface's
    // stage.
    m_plot.reset();
    delete m_surface.data();
}

QString DeveloperDebugViewModel::batteryButtonText() const
{
    return m_batteryBusy ? QStringLiteral("读取中…") : QStringLiteral("读取设备电量");
}

QString DeveloperDebugViewModel::disconnectButtonText() const
{
    return m_disconnecting ? QStringLiteral("断开中…") : QStringLiteral("断开设备");
}

void DeveloperDebugViewModel::readBattery()
{
    if (!isAttached() || !batteryEnabled())
        return;
    // The busy text and a cleared error are shown before the read starts.
    m_batteryBusy = true;
    m_actionError.clear();
    emit actionsChanged();
    startDetached(this, &DeveloperDebugViewModel::runBatteryRead);
}

QCoro::Task<> DeveloperDebugViewModel::runBatteryRead(QPointer<DeveloperDebugViewModel> self)
{
    SensorService& sensor = hub()->sensor();
    QString error;
    try {
        // A std::exception leaves its own text as the action error; anything else leaves the fixed
        // battery-failure message.
        co_await sensor.readBattery();
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
    } catch (...) {
        error = QString::fromUtf8(kBatteryFailed);
    }
    // If the page is gone once the read returns, nothing is touched.
    if (!self)
        co_return;
    m_batteryBusy = false;
    m_actionError = error;
    emit actionsChanged();
}

void DeveloperDebugViewModel::recalibrate()
{
    if (!isAttached())
        return;
    // Reset first, then start, so calibration begins from a cleared state.
    hub()->sensor().resetCalibration();
    hub()->sensor().startCalibration();
}

void DeveloperDebugViewModel::disconnectDevice()
{
    if (!isAttached() || m_disconnecting)
        return;
    m_disconnecting = true;
    emit actionsChanged();
    startDetached(this, &DeveloperDebugViewModel::runDisconnect);
}

QCoro::Task<> DeveloperDebugViewModel::runDisconnect(QPointer<DeveloperDebugViewModel> self)
{
    ConnectionWorkflow& workflow = hub()->workflow();
    try {
        // A failure is only logged; the busy flag is cleared either way.
        co_await workflow.disconnectManually();
    } catch (const std::exception& failure) {
        // Connection problems show in the status pill and the connection panel, not here.
        qCInfo(lcDiagnostics) << "[debug] manual disconnect failed:" << failure.what();
    }
    if (!self)
        co_return;
    m_disconnecting = false;
    emit actionsChanged();
}

bool DeveloperDebugViewModel::latencyRunning() const
{
    const std::lock_guard lock(m_latencyMutex);
    return m_latency.running();
}

std::optional<LatencySummary> DeveloperDebugViewModel::latencySummary() const
{
    const std::lock_guard lock(m_latencyMutex);
    return m_latency.summary();
}

QString DeveloperDebugViewModel::latencyButtonText() const
{
    if (!latencyRunning())
        return QString::fromUtf8(kLatencyButton);
    // The progress shown is the count last published by onDisplayFrame, against the measurer's
    // target frame count.
    return QStringLiteral("自检中… %1/%2").arg(m_shownProgress).arg(m_latency.targetFrames());
}

void DeveloperDebugViewModel::startLatencyTest()
{
    // A test needs the page attached, no test already running, and a connected sensor.
    if (!isAttached() || latencyRunning() || !connected())
        return;
    // frameSwapped needs a window, which only a mounted plot surface provides here.
    QQuickWindow* window = m_surface ? m_surface->window() : nullptr;
    if (window == nullptr) {
        m_latencyResult = QString::fromUtf8(kLatencyNoWindow);
        emit latencyChanged();
        return;
    }
    {
        const std::lock_guard lock(m_latencyMutex);
        m_latency.start();
    }
    // The progress display restarts at zero for the new test.
    m_shownProgress = 0;
    // frameSwapped comes from the render thread under a threaded renderer: read the time right there,
    // since a queued hop to this thread would count the event loop's delay as screen latency.
    m_presentedConnection = connect(window, &QQuickWindow::frameSwapped, this,
        &DeveloperDebugViewModel::onFramePresented, Qt::DirectConnection);
    m_latencyResult = QStringLiteral("测量中…");
    emit latencyChanged();
}

void DeveloperDebugViewModel::onFramePresented()
{
    std::optional<LatencySummary> summary;
    {
        const std::lock_guard lock(m_latencyMutex);
        // A true result means the test has enough frames; the summary is taken under the same
        // lock.
        if (m_latency.noteFramePresented(hub()->clock().monotonicMs()))
            summary = m_latency.summary();
    }
    if (!summary)
        return;
    const QString result = QString::fromStdString(formatLatencySummary(*summary));
    // finishLatencyTest changes model state and emits signals, so it is queued to this object's
    // thread instead of running on the render thread.
    QMetaObject::invokeMethod(
        this, [this, result] { finishLatencyTest(result); }, Qt::QueuedConnection);
}

void DeveloperDebugViewModel::finishLatencyTest(const QString& result)
{
    // The connection is dropped first so no more presented frames are counted; cancel() runs both
    // after completion and when a test is abandoned.
    QObject::disconnect(m_presentedConnection);
    {
        const std::lock_guard lock(m_latencyMutex);
        m_latency.cancel();
    }
    m_latencyResult = result;
    emit latencyChanged();
}

} // namespace corvanta
