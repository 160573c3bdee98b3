/*
 * Backs the update section of the settings card. It reads the version, policy, state and install
 * permission from the base class's snapshot, and forwards the card's buttons to the update
 * service. The policy list is built once from kUpdatePolicies, so list rows and policyIndex follow
 * that array's order. Each action checks the same predicate the card uses to enable or show its
 * button.
 */
#include "UpdateSettingsCardModel.h"

#include "updates/ReleaseInfo.h"
#include "updates/UpdateService.h"
#include "updates/VersionFormat.h"

#include <algorithm>

namespace corvanta {

UpdateSettingsCardModel::UpdateSettingsCardModel(UpdateService& service, QObject* parent)
    : UpdateSnapshotModel(service, parent)
{
    QStringList labels;
    // Labels follow kUpdatePolicies' order, which is what makes a row number usable as a policy
    // index.
    for (const auto policy : kUpdatePolicies)
        labels.push_back(QString::fromUtf8(updatePolicyLabel(policy)));
    m_policies.setTexts(labels);
}

QString UpdateSettingsCardModel::versionLabel() const
{
    const auto& current = snapshot().currentVersion;
    return QString::fromStdString(
        current.isEmpty() ? formatVersionLabel() : formatVersionLabel(current.toStdString()));
}

QString UpdateSettingsCardModel::channelLabel() const
{
    // Does not depend on the snapshot, so the property is CONSTANT.
    return isStagingBuild() ? QString::fromUtf8(kStagingBuildLabel) : QString();
}

int UpdateSettingsCardModel::policyIndex() const
{
    const auto found = std::find(kUpdatePolicies.begin(), kUpdatePolicies.end(), snapshot().policy);
    // A policy missing from the array makes std::find return end, giving an index one past the
    // last row.
    return static_cast<int>(found - kUpdatePolicies.begin());
}

void UpdateSettingsCardModel::setPolicyIndex(int index)
{
    // Out-of-range and unchanged indices are ignored: with three policies, 3 or -1 do nothing, and
    // writing back the current index does not call the service.
    if (index < 0 || index >= static_cast<int>(kUpdatePolicies.size()) || index == policyIndex())
        return;
    service().setPolicy(kUpdatePolicies[static_cast<std::size_t>(index)]);
}

QString UpdateSettingsCardModel::policyHint() const
{
    // Only the silent policy needs this explanation.
    if (snapshot().policy != UpdatePolicy::Silent)
        return {};
    return QStringLiteral("自动下载后在训练或标定结束时安装，安装仍需按系统要求确认。");
}

QString UpdateSettingsCardModel::statusText() const
{
    return QStringLiteral("更新状态：") + QString::fromUtf8(updateStateLabel(snapshot().state));
}

QString UpdateSettingsCardModel::permissionText() const
{
    // Off Android the permission line is empty.
    if (!onAndroid())
        return {};
    return QStringLiteral("安装更新权限：")
        + (snapshot().installPermission == InstallPermission::Denied ? QStringLiteral("未允许")
                                                                     : QStringLiteral("已允许"));
}

bool UpdateSettingsCardModel::checkEnabled() const
{
    const auto state = snapshot().state;
    // Checking is refused while a check, download or install runs, and on platforms marked
    // Unsupported.
    return state != UpdateState::Checking && state != UpdateState::Downloading
        && state != UpdateState::Installing && state != UpdateState::Unsupported;
}

bool UpdateSettingsCardModel::allowPermissionVisible() const
{
    // Needs all three: Android, the permission wait, and a denied permission.
    return onAndroid() && snapshot().state == UpdateState::WaitingPermission
        && snapshot().installPermission == InstallPermission::Denied;
}

void UpdateSettingsCardModel::initialize()
{
    run(service().initialize());
}

void UpdateSettingsCardModel::check()
{
    if (checkEnabled())
        run(service().checkForUpdate(true));
}

void UpdateSettingsCardModel::view()
{
    // Opens the dialog without a guard; the dialog itself stays hidden without release info.
    service().showDialog();
}

void UpdateSettingsCardModel::allowPermission()
{
    if (allowPermissionVisible())
        run(service().openInstallPermissionSettings());
}

} // namespace corvanta
