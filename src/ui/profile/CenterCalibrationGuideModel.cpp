/*
 * Walks the user through centre calibration. It starts at Guide, enters Calibrating when start()
 * succeeds, and returns to Guide on success or moves to Failed on timeout or when the sensor is
 * not connected. While calibrating, each sensor snapshot either ends the step, when the game input
 * reports calibrated, or updates a 0–100 progress. The timeout coroutine and the success path
 * share a generation counter, so whichever ends the step first turns the other into a no-op.
 */
#include "CenterCalibrationGuideModel.h"

#include "sensor/SensorService.h"
#include "time/Clock.h"
#include "time/Delay.h"

#include <QPointer>

#include <cmath>

namespace corvanta {

CenterCalibrationGuideModel::CenterCalibrationGuideModel(QObject* parent)
    : CalibrationHubModel(parent)
{
}

CenterCalibrationGuideModel::~CenterCalibrationGuideModel()
{
    ++m_timerGeneration;
    // Unsubscribing stops further snapshots from calling handle() on the destroyed object.
    if (m_unsubscribe)
        m_unsubscribe();
}

void CenterCalibrationGuideModel::attach()
{
    m_unsubscribe = hub()->sensor().onSnapshot([this](const SensorSnapshot& snapshot) { handle(snapshot); });
}

OptionalWristGuidance CenterCalibrationGuideModel::guidance() const
{
    return WristGuidance {WristGuidance::Kind::Neutral};
}

QString CenterCalibrationGuideModel::step() const
{
    switch (m_step) {
    case Step::Calibrating:
        return QStringLiteral("calibrating");
    case Step::Failed:
        return QStringLiteral("failed");
    case Step::Guide:
        break;
    }
    return QStringLiteral("guide");
}

QString CenterCalibrationGuideModel::heading() const
{
    switch (m_step) {
    case Step::Calibrating:
        return QStringLiteral("请保持当前位置");
    case Step::Failed:
        return QStringLiteral("自然中心位置确认未完成");
    case Step::Guide:
        break;
    }
    return QStringLiteral("确认自然中心位置");
}

QString CenterCalibrationGuideModel::text() const
{
    switch (m_step) {
    case Step::Calibrating:
        return QStringLiteral("正在确认自然中心位置……");
    case Step::Failed:
        return QStringLiteral("请确认设备连接正常，并重新保持舒适的中心位置。");
    case Step::Guide:
        break;
    }
    return QStringLiteral("请将手部自然放置在设备上，调整到舒适的中心位置。开始后请保持不动约 1 秒。");
}

QString CenterCalibrationGuideModel::buttonText() const
{
    switch (m_step) {
    case Step::Calibrating:
        return {};
    case Step::Failed:
        return QStringLiteral("重新确认");
    case Step::Guide:
        break;
    }
    return QStringLiteral("开始确认");
}

void CenterCalibrationGuideModel::start()
{
    // A start while already calibrating is ignored, so each run has a single timeout.
    if (!hub() || m_step == Step::Calibrating)
        return;
    auto& sensor = hub()->sensor();
    // A sensor that is not connected fails at once, without starting a timeout or touching
    // calibration.
    if (sensor.state() != QLatin1String("connected")) {
        m_step = Step::Failed;
        emit changed();
        return;
    }
    m_step = Step::Calibrating;
    m_progress = 0;
    emit changed();
    // Runs expireLater without awaiting it; the empty continuation only ties the task to this
    // object.
    QCoro::connect(expireLater(++m_timerGeneration), this, [] {});
    sensor.resetCalibration();
    sensor.startCalibration();
}

void CenterCalibrationGuideModel::handle(const SensorSnapshot& snapshot)
{
    if (m_step != Step::Calibrating)
        return;
    if (snapshot.gameInput.calibrated) {
        // The new generation makes the pending timeout return without failing.
        ++m_timerGeneration;
        m_step = Step::Guide;
        m_progress = 100;
        emit changed();
        emit completed();
        return;
    }
    // Uses the frame's own timestamp when a frame is present and the clock otherwise. Example: a
    // progress of 0.426 becomes lround(42.6) = 43.
    const double now
        = snapshot.frame ? snapshot.frame->timestamp : static_cast<double>(hub()->clock().nowMs());
    const auto progress = static_cast<int>(
        std::lround(hub()->sensor().motion().getCalibrationSnapshot(now).progress * 100.0));
    // changed is emitted only when the rounded percent moves, not on every snapshot.
    if (progress != m_progress) {
        m_progress = progress;
        emit changed();
    }
}

QCoro::Task<> CenterCalibrationGuideModel::expireLater(std::uint64_t generation)
{
    QPointer<CenterCalibrationGuideModel> self(this);
    co_await hub()->delay().wait(kTimeout);
    if (!self || generation != m_timerGeneration || m_step != Step::Calibrating)
        co_return;
    // If calibration has already finished but no snapshot has reached handle() yet, the step is
    // not marked as failed.
    if (hub()->sensor().getSnapshot().gameInput.calibrated)
        co_return;
    ++m_timerGeneration;
    m_step = Step::Failed;
    emit changed();
    emit failed();
}

} // namespace corvanta
