/*
 * Builds the personal page's state from the auth store, the training records, the report service
 * and the clock. Auth and pending-count signals are re-emitted as the page's own, and the getters
 * read the stores when QML asks. mount starts a profile load when a token exists and an overview
 * load tagged with a generation number. Only the latest mount's result is applied. The overview
 * load turns the records into totals for today and for all time, then refreshes the pending count.
 */
#include "MineHomeViewModel.h"

#include "account/AuthStore.h"
#include "account/MineFooter.h"
#include "app/Router.h"
#include "records/RecordStoreError.h"
#include "records/ReportService.h"
#include "records/TrainingRecordStore.h"
#include "sensor/DetachedTask.h"
#include "time/Clock.h"
#include "updates/VersionFormat.h"

#include <QDateTime>

#include <exception>
#include <vector>

namespace corvanta {

MineHomeViewModel::MineHomeViewModel(Parts parts, QObject* parent)
    : QObject(parent)
    , m_parts(parts)
{
    connect(m_parts.auth, &AuthStore::changed, this, &MineHomeViewModel::accountChanged);
    connect(m_parts.auth, &AuthStore::sessionOnlyChanged, this, &MineHomeViewModel::accountChanged);
    connect(m_parts.reports, &ReportService::pendingCountChanged, this, &MineHomeViewModel::pendingChanged);
}

void MineHomeViewModel::mount()
{
    m_parts.auth->restoreFromStorage();
    // The profile is fetched only when a stored token exists; without one the page stays in local
    // mode.
    if (!m_parts.auth->accessToken().isEmpty())
        startDetached(this, &MineHomeViewModel::loadProfile);
    m_loading = true;
    m_loadError.clear();
    emit overviewChanged();
    // Each mount raises the generation. An older load that finishes later sees a different number
    // and drops its result.
    startDetached(this, &MineHomeViewModel::loadOverview, ++m_generation);
}

void MineHomeViewModel::logout()
{
    startDetached(this, &MineHomeViewModel::signOut);
}

void MineHomeViewModel::open(const QString& path)
{
    m_parts.router->push(path);
}

QCoro::Task<> MineHomeViewModel::loadProfile(QPointer<MineHomeViewModel> self)
{
    co_await self->m_parts.auth->ensureProfile();
}

QCoro::Task<> MineHomeViewModel::signOut(QPointer<MineHomeViewModel> self)
{
    co_await self->m_parts.auth->logout();
}

QCoro::Task<> MineHomeViewModel::loadOverview(QPointer<MineHomeViewModel> self, std::uint64_t generation)
{
    // Both services are read while the model is known to exist; after the await only the check
    // below guards self.
    auto* records = self->m_parts.records;
    auto* reports = self->m_parts.reports;
    std::vector<RecordTotalsInput> totals;
    QString error;
    try {
        const auto overview = co_await records->listOverview();
        for (const auto& record : overview)
            totals.push_back(
                {static_cast<std::int64_t>(record.completedAt.value_or(0)), record.durationMs.value_or(0)});
    } catch (const RecordStoreError& failure) {
        error = failure.message();
    } catch (const std::exception&) {
        error = QStringLiteral("读取训练记录失败。");
    }
    // After a failed read the totals stay empty, so the overview shows zeros beside the error
    // message.
    if (!self || self->m_generation != generation)
        co_return;
    const auto now = QDateTime::fromMSecsSinceEpoch(self->m_parts.clock->nowMs());
    // Today's bounds are the local starts of this day and the next, taken from the injected clock
    // rather than system time.
    const auto today = now.date().startOfDay().toMSecsSinceEpoch();
    const auto tomorrow = now.date().addDays(1).startOfDay().toMSecsSinceEpoch();
    self->m_overview = summarizeTraining(totals, today, tomorrow);
    self->m_loadError = error;
    self->m_loading = false;
    emit self->overviewChanged();
    // The count is refreshed after the records, and a failure only leaves the old count.
    co_await reports->refreshPendingCount();
}

bool MineHomeViewModel::loggedIn() const
{
    return m_parts.auth->isLoggedIn();
}

QString MineHomeViewModel::statusTag() const
{
    return loggedIn() ? QStringLiteral("已登录") : QStringLiteral("本地模式");
}

QString MineHomeViewModel::nameTag() const
{
    return loggedIn() ? displayName() : QStringLiteral("未登录");
}

QString MineHomeViewModel::heroNote() const
{
    if (loggedIn())
        return QStringLiteral("欢迎回来：%1 · 云端同步与订单服务可用").arg(displayName());
    return QStringLiteral("当前为本地模式：注册/登录后支持云端同步训练数据与订单、上门服务。");
}

QString MineHomeViewModel::displayName() const
{
    return m_parts.auth->displayName();
}

QString MineHomeViewModel::phoneLine() const
{
    const auto phone = m_parts.auth->phoneMasked();
    return QStringLiteral("手机号：%1 · 训练数据将随登录账号同步云端")
        .arg(phone.isEmpty() ? QStringLiteral("—") : phone);
}

QString MineHomeViewModel::keychainNote() const
{
    return m_parts.auth->sessionOnly() ? QString::fromUtf8(kSessionOnlyNote) : QString();
}

QString MineHomeViewModel::durationText() const
{
    return QString::fromStdString(formatTrainingDuration(m_overview.totalDurationMs));
}

QString MineHomeViewModel::statusLine() const
{
    // Loading takes priority over an error, and an error over the empty notice. With records and
    // no error the line is empty.
    if (m_loading)
        return QStringLiteral("正在读取本地训练记录…");
    if (!m_loadError.isEmpty())
        return m_loadError;
    if (m_overview.count == 0)
        return QStringLiteral("暂无训练记录：完成一次训练后，这里会自动汇总统计。");
    return {};
}

QString MineHomeViewModel::pendingText() const
{
    // The count is read live from the report service and is re-read on pendingChanged.
    return QStringLiteral("待上报 %1 条").arg(m_parts.reports->pendingCount());
}

QString MineHomeViewModel::footerText() const
{
    return QString::fromStdString(mineFooterText(formatDisplayVersion(), kReleaseChannel));
}

} // namespace corvanta
