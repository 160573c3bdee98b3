#pragma once

#include "SettingsHubModel.h"
#include "diagnostics/LatencySampler.h"
#include "diagnostics/SensorStatusFormat.h"
#include "diagnostics/SignalHistory.h"
#include "sensor/SensorSnapshot.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QQuickWindow;

namespace corvanta {

class SceneSurface;
class SignalPlotScene;

/// View-model of the diagnostics page ("/mine/settings/debug"): the live sensor status, the plot of the
/// last ten seconds, the direct sensor actions and the latency self-test.
///
/// Snapshots arrive at the sensor's rate, which may exceed what the screen shows; the page's texts and
/// plot are refreshed once per display frame from the newest snapshot, driven by the plot's surface.
class DeveloperDebugViewModel : public corvanta::SettingsHubModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString stateLine READ stateLine NOTIFY linesChanged)
    Q_PROPERTY(QString angleLine READ angleLine NOTIFY linesChanged)
    Q_PROPERTY(QString gameInputLine READ gameInputLine NOTIFY linesChanged)
    Q_PROPERTY(QString zeroLine READ zeroLine NOTIFY linesChanged)
    Q_PROPERTY(QString batteryLine READ batteryLine NOTIFY linesChanged)
    Q_PROPERTY(QString batteryUpdatedLine READ batteryUpdatedLine NOTIFY linesChanged)
    Q_PROPERTY(QString batteryHexLine READ batteryHexLine NOTIFY linesChanged)
    Q_PROPERTY(QString notifyLine READ notifyLine NOTIFY linesChanged)
    Q_PROPERTY(bool connected READ connected NOTIFY linesChanged)
    Q_PROPERTY(QString batteryButtonText READ batteryButtonText NOTIFY actionsChanged)
    Q_PROPERTY(bool batteryEnabled READ batteryEnabled NOTIFY actionsChanged)
    Q_PROPERTY(QString actionError READ actionError NOTIFY actionsChanged)
    Q_PROPERTY(QString disconnectButtonText READ disconnectButtonText NOTIFY actionsChanged)
    Q_PROPERTY(bool latencyRunning READ latencyRunning NOTIFY latencyChanged)
    Q_PROPERTY(QString latencyButtonText READ latencyButtonText NOTIFY latencyChanged)
    Q_PROPERTY(QString latencyResult READ latencyResult NOTIFY latencyChanged)

public:
    static constexpr const char* kLatencyButton = "延迟自检";
    static constexpr const char* kLatencyIdle = "尚未测量。连接设备后点击“延迟自检”，测量通知到画面的延迟。";
    static constexpr const char* kLatencyCancelled = "设备连接已断开，延迟自检已取消。";
    static constexpr const char* kLatencyNoWindow = "画面尚未显示，无法进行延迟自检。";
    static constexpr const char* kBatteryFailed = "读取设备电量失败。";

    explicit DeveloperDebugViewModel(QObject* parent = nullptr);
    ~DeveloperDebugViewModel() override;

    [[nodiscard]] QString stateLine() const { return text(m_lines.state); }
    [[nodiscard]] QString angleLine() const { return text(m_lines.angle); }
    [[nodiscard]] QString gameInputLine() const { return text(m_lines.gameInput); }
    [[nodiscard]] QString zeroLine() const { return text(m_lines.zero); }
    [[nodiscard]] QString batteryLine() const { return text(m_lines.battery); }
    [[nodiscard]] QString batteryUpdatedLine() const { return text(m_lines.batteryUpdated); }
    [[nodiscard]] QString batteryHexLine() const { return text(m_lines.batteryHex); }
    [[nodiscard]] QString notifyLine() const { return text(m_lines.notify); }
    [[nodiscard]] bool connected() const { return m_shownState == sensor_state::kConnected; }
    [[nodiscard]] QString batteryButtonText() const;
    [[nodiscard]] bool batteryEnabled() const { return connected() && !m_batteryBusy; }
    [[nodiscard]] QString actionError() const { return m_actionError; }
    [[nodiscard]] QString disconnectButtonText() const;
    [[nodiscard]] bool latencyRunning() const;
    [[nodiscard]] QString latencyButtonText() const;
    [[nodiscard]] QString latencyResult() const { return m_latencyResult; }
    [[nodiscard]] const SignalHistory& history() const { return m_history; }
    /// The figures of the last completed latency self-test.
    [[nodiscard]] std::optional<LatencySummary> latencySummary() const;

    /// Draws the plot into `container` and refreshes the page on each of the window's frames.
    Q_INVOKABLE void mountPlot(QQuickItem* container);
    Q_INVOKABLE void readBattery();
    /// Resets the zero pose and starts a new zero calibration at once.
    Q_INVOKABLE void recalibrate();
    /// Disconnects the sensor; the binding stays, so the status pill can reconnect it.
    Q_INVOKABLE void disconnectDevice();
    Q_INVOKABLE void startLatencyTest();

signals:
    void linesChanged();
    void actionsChanged();
    void latencyChanged();

private:
    static QString text(const std::string& line) { return QString::fromStdString(line); }

    void attach() override;
    void receive(const SensorSnapshot& snapshot);
    /// Once per display frame: shows the newest snapshot when one arrived since the last frame.
    void onDisplayFrame();
    void onFramePresented();
    void finishLatencyTest(const QString& result);
    void releasePlot();
    QCoro::Task<> runBatteryRead(QPointer<DeveloperDebugViewModel> self);
    QCoro::Task<> runDisconnect(QPointer<DeveloperDebugViewModel> self);

    std::function<void()> m_unsubscribe;
    SensorSnapshot m_latest;
    bool m_dirty = true;
    std::optional<double> m_lastFrameTimestamp;
    QString m_shownState;
    SensorStatusLines m_lines;
    SignalHistory m_history;
    bool m_historyChanged = true;

    QPointer<SceneSurface> m_surface;
    std::unique_ptr<SignalPlotScene> m_plot;

    bool m_batteryBusy = false;
    bool m_disconnecting = false;
    QString m_actionError;

    // The window may present frames on its render thread; the sampler is shared with it.
    mutable std::mutex m_latencyMutex;
    LatencySampler m_latency;
    QMetaObject::Connection m_presentedConnection;
    QString m_latencyResult;
    std::size_t m_shownProgress = 0;
};

} // namespace corvanta
