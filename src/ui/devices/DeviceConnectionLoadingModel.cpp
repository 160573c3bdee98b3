/*
 * Turns workflow status into a toast. The toast is visible while a startup or manual-reconnect
 * operation runs. When such an operation ends with reconnect state idle and the sensor connected,
 * a success text shows for kSuccessDuration. Each success timer carries m_successGeneration, and a
 * new busy status or a detach raises it, so an older timer returns without clearing m_success.
 */
#include "DeviceConnectionLoadingModel.h"

#include "DeviceConnectionHub.h"
#include "time/Delay.h"

#include <utility>

namespace corvanta {

DeviceConnectionLoadingModel::DeviceConnectionLoadingModel(QObject* parent)
    : DeviceHubModel(parent)
{
}

void DeviceConnectionLoadingModel::attach()
{
    // The sensor first: a workflow that ends reads the sensor state of that moment.
    keepSubscription(hub()->port().onSensorStatus([this](const SensorStatus& status) {
        // Only this flag is kept; handle reads it when a busy operation ends.
        m_sensorConnected = status.state == QLatin1String("connected");
    }));
    keepSubscription(
        hub()->port().onWorkflowStatus([this](const WorkflowStatus& status) { handle(status); }));
}

void DeviceConnectionLoadingModel::detached()
{
    // A pending success timer must not touch the toast of an earlier hub.
    ++m_successGeneration;
}

bool DeviceConnectionLoadingModel::isBusy(const WorkflowStatus& status)
{
    return status.operation == QLatin1String("startup")
        || status.operation == QLatin1String("manual-reconnect");
}

void DeviceConnectionLoadingModel::handle(const WorkflowStatus& status)
{
    // Success needs a transition: for example, startup followed by idle shows success, while idle
    // followed by idle does not.
    const bool wasBusy = m_hasSnapshot && busy();
    m_workflow = status;
    m_hasSnapshot = true;
    if (isBusy(status)) {
        m_success = false;
        // Raising the generation cancels a pending success timer, so the toast goes back to
        // showing progress.
        ++m_successGeneration;
    } else if (wasBusy && status.reconnectState == QLatin1String("idle") && m_sensorConnected && hub()) {
        m_success = true;
        // The pre-increment hands the new generation to the timer, so only this timer may end the
        // success state.
        QCoro::connect(endSuccessLater(++m_successGeneration), this, [] {});
    }
    emit changed();
}

QCoro::Task<> DeviceConnectionLoadingModel::endSuccessLater(std::uint64_t generation)
{
    QPointer<DeviceConnectionLoadingModel> self(this);
    co_await hub()->delay().wait(kSuccessDuration);
    if (!self || generation != m_successGeneration)
        co_return;
    m_success = false;
    emit changed();
}

QString DeviceConnectionLoadingModel::title() const
{
    return m_success ? QStringLiteral("设备已连接") : QStringLiteral("正在连接设备");
}

QString DeviceConnectionLoadingModel::line() const
{
    if (m_success)
        return QStringLiteral("设备连接成功");
    return m_workflow.message.isEmpty() ? QStringLiteral("正在搜索并连接训练设备…") : m_workflow.message;
}

QString DeviceConnectionLoadingModel::attemptText() const
{
    // For example, attempt 2 of 4 gives 第 2 / 4 次尝试; zero or a negative number gives an empty
    // text.
    if (m_workflow.attemptNumber <= 0)
        return {};
    return QStringLiteral("第 %1 / %2 次尝试").arg(m_workflow.attemptNumber).arg(m_workflow.maxAttempts);
}

} // namespace corvanta
