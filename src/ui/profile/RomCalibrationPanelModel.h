#pragma once

#include "CalibrationHubModel.h"
#include "RomDirectionListModel.h"
#include "profile/RomFlow.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <cstdint>
#include <functional>

namespace corvanta {

struct SensorSnapshot;

/// View-model of the measurement panel: drives the four-direction flow from the sensor's snapshots,
/// ticks the countdown once a second, checks every 50 ms whether the measuring window is over, and
/// aborts an attempt when the sensor or its calibration is lost. While measuring it asks the wrist to
/// reach towards the direction; otherwise to hold the neutral pose.
class RomCalibrationPanelModel : public corvanta::CalibrationHubModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(QString kicker READ kicker NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QStringList paragraphs READ paragraphs NOTIFY changed)
    Q_PROPERTY(int progress READ progress NOTIFY changed)
    /// While measuring: how far the wrist is tilted towards the direction now ("当前 12.3°").
    Q_PROPERTY(QString liveAngleText READ liveAngleText NOTIFY liveAngleChanged)
    Q_PROPERTY(bool resultValid READ resultValid NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(corvanta::RomDirectionListModel* directions READ directions CONSTANT)

public:
    static constexpr std::chrono::milliseconds kCountdownTick {1000};
    static constexpr std::chrono::milliseconds kCompletionCheck {50};
    static constexpr const char* kCenterLostMessage = "中心位置状态已失效，请重新确认后测量当前方向。";
    static constexpr const char* kDisconnectedMessage = "设备已断开。重新连接后需要再次确认自然中心位置。";
    static constexpr const char* kNotConnectedMessage = "训练设备尚未连接，请重新连接后继续当前方向。";
    static constexpr const char* kCenterNeededMessage = "继续测量前需要重新确认自然中心位置。";
    static constexpr const char* kAcceptRefusedMessage = "请重新测量当前方向。";
    static constexpr const char* kNoDataMessage = "有效动作数据不足。";
    static constexpr const char* kCancelQuestion
        = "确认退出个人活动范围测量吗？\n\n本次尚未完成的测量结果不会保存。";

    explicit RomCalibrationPanelModel(QObject* parent = nullptr);
    ~RomCalibrationPanelModel() override;

    /// "guide", "countdown", "measuring", "review" or "summary".
    [[nodiscard]] QString phase() const;
    /// The line above the heading: the counter, the direction being prepared or measured, the result.
    [[nodiscard]] QString kicker() const;
    /// The big sign: the direction's icon, the countdown number or the measured angle.
    [[nodiscard]] QString symbol() const;
    [[nodiscard]] QString heading() const;
    [[nodiscard]] QStringList paragraphs() const;
    /// Percent of the measuring window.
    [[nodiscard]] int progress() const;
    [[nodiscard]] QString liveAngleText() const;
    [[nodiscard]] bool resultValid() const;
    [[nodiscard]] QString message() const { return m_message; }
    [[nodiscard]] RomDirectionListModel* directions() { return &m_directions; }
    [[nodiscard]] RomFlowSnapshot snapshot() const;

    /// "我准备好了".
    Q_INVOKABLE void ready();
    /// "使用本次结果".
    Q_INVOKABLE void accept();
    /// "重新测量".
    Q_INVOKABLE void retry();
    /// "完成并保存": emits completed with the summary.
    Q_INVOKABLE void finish();
    /// The confirmed "取消测量".
    Q_INVOKABLE void cancel();

signals:
    void changed();
    /// The measured range: leftMax, rightMax, forwardMax and backwardMax in degrees.
    void completed(const QVariantMap& range);
    void cancelled();
    /// The neutral pose must be confirmed again before the measurement can go on.
    void centerRequired();
    /// Every frame while measuring; apart from `changed`, which rebuilds the whole panel.
    void liveAngleChanged();

private:
    void attach() override;
    [[nodiscard]] OptionalWristGuidance guidance() const override;
    void handle(const SensorSnapshot& snapshot);
    void abortAttempt(bool connected);
    void stopTimers();
    void refresh();
    [[nodiscard]] double now() const;
    [[nodiscard]] bool inputReady() const;
    QCoro::Task<> runCountdown(std::uint64_t generation);
    QCoro::Task<> checkCompletion(std::uint64_t generation);

    RomFlow m_flow;
    RomDirectionListModel m_directions;
    QString m_message;
    std::optional<double> m_liveAngle;
    bool m_centerRequired = false;
    bool m_centerRequestSent = false;
    std::uint64_t m_timerGeneration = 0;
    std::function<void()> m_unsubscribe;
};

} // namespace corvanta
