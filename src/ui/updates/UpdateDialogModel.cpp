/*
 * Derives the update dialog's texts, button state and visibility from the update service's latest
 * snapshot, and turns the dialog's two actions into service operations. The base class stores each
 * new snapshot and then calls snapshotArrived(). Here that refreshes the release-notes list and
 * emits shownChanged only when visibility flips. Every other property is computed from snapshot()
 * when it is read. The primary action is picked by the same state switch that picks its label, and
 * its outcome comes back as a later snapshot, not as a return value.
 */
#include "UpdateDialogModel.h"

#include "updates/UpdateService.h"
#include "updates/VersionFormat.h"

namespace corvanta {

namespace {

// Goes through the std::string form because formatVersionLabel works on std::string.
QString versionLabel(const QString& version)
{
    return QString::fromStdString(formatVersionLabel(version.toStdString()));
}

} // namespace

UpdateDialogModel::UpdateDialogModel(UpdateService& service, QObject* parent)
    : UpdateSnapshotModel(service, parent)
{
    // Virtual calls made inside the base constructor do not reach this override, so the first
    // snapshot is handled here. Without this call the notes would stay empty and m_shown false
    // until the service sent an update.
    snapshotArrived();
}

void UpdateDialogModel::snapshotArrived()
{
    const auto& info = snapshot().info;
    // With no release info the notes are cleared; setTexts leaves the list alone when nothing
    // changed.
    const QStringList notes = info ? info->notes : QStringList();
    m_notes.setTexts(notes);
    // m_shown caches the last value so shownChanged fires only on a transition, not on every
    // snapshot.
    if (shown() != m_shown) {
        m_shown = shown();
        emit shownChanged(m_shown);
    }
}

bool UpdateDialogModel::shown() const
{
    // Needs both the service's request and release info; a visible flag with no info keeps the
    // dialog hidden.
    return snapshot().dialogVisible && snapshot().info.has_value();
}

bool UpdateDialogModel::closable() const
{
    const auto state = snapshot().state;
    return state != UpdateState::Downloading && state != UpdateState::Installing;
}

QString UpdateDialogModel::versionText() const
{
    const auto& info = snapshot().info;
    if (!info)
        return {};
    return QStringLiteral("当前版本 %1 → 新版本 %2")
        .arg(versionLabel(info->currentVersion), versionLabel(info->displayVersion));
}

QString UpdateDialogModel::sizeText() const
{
    const auto& info = snapshot().info;
    // No info or no size gives the unknown text. Bytes are divided by 1048576 and shown with one
    // decimal: 1,500,000 bytes gives "1.4 MB".
    if (!info || !info->sizeBytes)
        return QStringLiteral("文件大小：未知");
    return QStringLiteral("文件大小：%1 MB")
        .arg(QString::number(static_cast<double>(*info->sizeBytes) / 1048576.0, 'f', 1));
}

double UpdateDialogModel::progressRatio() const
{
    const auto& progress = snapshot().progress;
    // 0 while there is no progress or its percent is open; a percent of 42 gives 0.42.
    if (!progress || !progress->percent)
        return 0.0;
    return *progress->percent / 100.0;
}

QString UpdateDialogModel::progressText() const
{
    const auto& progress = snapshot().progress;
    if (!progress || !progress->percent)
        return QStringLiteral("正在下载…");
    return QString::number(*progress->percent) + QLatin1Char('%');
}

QString UpdateDialogModel::hint() const
{
    // Waiting to install is explained only when installing is not yet safe; the permission wait
    // always gets its hint.
    if (snapshot().state == UpdateState::WaitingInstall && !snapshot().installSafe)
        return QStringLiteral("训练或标定结束后将继续安装。");
    if (snapshot().state == UpdateState::WaitingPermission)
        return QStringLiteral("请允许此应用安装更新，授权后返回将继续安装。");
    return {};
}

QString UpdateDialogModel::primaryText() const
{
    switch (snapshot().state) {
    case UpdateState::WaitingPermission:
        // Offers the button only while permission is denied; otherwise the empty label also
        // disables it through primaryEnabled's default branch.
        return snapshot().installPermission == InstallPermission::Denied ? QStringLiteral("允许安装更新")
                                                                         : QString();
    case UpdateState::Available:
        return QStringLiteral("立即更新");
    case UpdateState::Downloaded:
    case UpdateState::WaitingInstall:
        return QStringLiteral("安装");
    case UpdateState::Error:
        return QStringLiteral("重新检查");
    // These two states have a label but are disabled in primaryEnabled, so the button shows
    // progress without acting.
    case UpdateState::Downloading:
        return QStringLiteral("下载中");
    case UpdateState::Installing:
        return QStringLiteral("安装中");
    default:
        return {};
    }
}

bool UpdateDialogModel::primaryEnabled() const
{
    switch (snapshot().state) {
    case UpdateState::Downloading:
    case UpdateState::Installing:
        return false;
    case UpdateState::Downloaded:
    case UpdateState::WaitingInstall:
        // Install stays disabled until the snapshot says installing is safe.
        return snapshot().installSafe;
    default:
        // Any other state is enabled exactly when it has a label, so unlisted states and a granted
        // permission are inert.
        return !primaryText().isEmpty();
    }
}

void UpdateDialogModel::dismiss()
{
    // Requests to close are dropped while a download or install runs.
    if (closable())
        service().dismissDialog();
}

void UpdateDialogModel::primary()
{
    // Checks again because QML can call primary() whatever the button shows; each enabled state
    // maps to one service operation.
    if (!primaryEnabled())
        return;
    switch (snapshot().state) {
    case UpdateState::WaitingPermission:
        run(service().openInstallPermissionSettings());
        break;
    case UpdateState::Available:
        run(service().downloadAndInstall());
        break;
    case UpdateState::Downloaded:
    case UpdateState::WaitingInstall:
        run(service().installUpdate());
        break;
    case UpdateState::Error:
        // Error retries with a fresh check, the same call the settings card's check button makes.
        run(service().checkForUpdate(true));
        break;
    default:
        break;
    }
}

} // namespace corvanta
