#pragma once

#include "CalibrationHubModel.h"

#include <QCoroTask>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <cstdint>
#include <functional>

namespace corvanta {

struct SensorSnapshot;

/// View-model of the centre guide: confirms the neutral pose with a one-second zero calibration and
/// gives up after kTimeout. Asks the wrist to hold the neutral pose while shown.
class CenterCalibrationGuideModel : public corvanta::CalibrationHubModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString step READ step NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
    Q_PROPERTY(int progress READ progress NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds kTimeout {3000};

    explicit CenterCalibrationGuideModel(QObject* parent = nullptr);
    ~CenterCalibrationGuideModel() override;

    /// "guide", "calibrating" or "failed".
    [[nodiscard]] QString step() const;
    [[nodiscard]] QString heading() const;
    [[nodiscard]] QString text() const;
    /// Empty while calibrating.
    [[nodiscard]] QString buttonText() const;
    /// Percent of the running calibration window.
    [[nodiscard]] int progress() const { return m_progress; }

    /// "开始确认" and "重新确认".
    Q_INVOKABLE void start();

signals:
    void changed();
    void completed();
    void failed();

private:
    enum class Step { Guide, Calibrating, Failed };

    void attach() override;
    [[nodiscard]] OptionalWristGuidance guidance() const override;
    void handle(const SensorSnapshot& snapshot);
    QCoro::Task<> expireLater(std::uint64_t generation);

    Step m_step = Step::Guide;
    int m_progress = 0;
    std::uint64_t m_timerGeneration = 0;
    std::function<void()> m_unsubscribe;
};

} // namespace corvanta
