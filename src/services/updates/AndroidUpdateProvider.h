#pragma once

#include "updates/AndroidApkUpdater.h"
#include "updates/AndroidUpdateManifest.h"
#include "updates/SharedOutcome.h"
#include "updates/UpdateProvider.h"

#include <functional>
#include <memory>
#include <optional>

namespace corvanta {

/// Updates on Android from the channel's JSON manifest: the host downloads the package, the provider
/// checks that what arrived is exactly what the manifest announced, and the host's installer installs it.
///
/// Its tasks ("check", "download", "install") do not overlap: a caller asking for the running kind
/// shares its outcome, another kind is refused as busy, and so is everything while the downloaded
/// package is being cleared.
class AndroidUpdateProvider final : public UpdateProvider {
public:
    static constexpr const char* kPackageName = "com.corvanta.app";
    /// Where the staging channel's manifest lives below the update server's base address.
    static constexpr const char* kStagingManifestPath = "channels/staging/android-latest.json";

    static constexpr const char* kInvalidVersion = "Android 当前版本信息无效。";
    static constexpr const char* kInsecureEntry = "Android 更新入口必须使用无凭据的 HTTPS 地址。";
    static constexpr const char* kInvalidResponse = "Android 更新响应格式无效。";
    static constexpr const char* kManifestTooLarge = "Android 更新清单超过允许的大小。";
    static constexpr const char* kInvalidJson = "更新服务器未返回有效的 JSON 清单。";
    static constexpr const char* kInvalidManifest = "Android 更新清单格式无效。";
    static constexpr const char* kConnectionFailed = "无法连接更新服务器，请检查网络后重试。";
    static constexpr const char* kManifestStale = "Android 更新清单尚未准备或已经过期。";
    static constexpr const char* kPackageMismatch = "Android 安装包校验结果与更新清单不一致。";
    static constexpr const char* kDownloadFirst = "请先下载并校验 Android 更新。";
    static constexpr const char* kInstallFailed = "Android 安装未成功完成。";
    static constexpr const char* kClosed = "Android 更新器已关闭。";
    static constexpr const char* kClearing = "正在清理更新缓存，请稍后重试。";
    static constexpr const char* kBusy = "已有更新任务正在进行。";

    AndroidUpdateProvider(std::shared_ptr<AndroidApkUpdater> host, QString manifestUrl);

    [[nodiscard]] QString platform() const override { return QStringLiteral("android"); }
    [[nodiscard]] bool supported() const override { return true; }
    QCoro::Task<QString> getCurrentVersion() override;
    QCoro::Task<std::optional<UpdateInfo>> checkForUpdate() override;
    QCoro::Task<> download(UpdateInfo info, ProgressCallback onProgress) override;
    QCoro::Task<> install() override;
    QCoro::Task<InstallPermission> getInstallPermission() override;
    QCoro::Task<> openInstallPermissionSettings() override;
    QCoro::Task<> clearDownloadedUpdate() override;
    QCoro::Task<> dispose() override;

private:
    enum class Kind { Check, Download, Install };
    template <typename T> using Slot = std::shared_ptr<SharedOutcome<T>>;

    /// Runs `body` as the task of `kind`, or shares the running task of that kind.
    template <typename T>
    QCoro::Task<T> gated(Kind kind, Slot<T>* slot, std::function<QCoro::Task<T>()> body);
    void refuseOverlap(Kind kind) const;
    QCoro::Task<> waitForRunningTask();

    QCoro::Task<AndroidApkUpdater::InstalledVersion> readInstalledVersion();
    QCoro::Task<std::optional<UpdateInfo>> runCheck();
    QCoro::Task<> runDownload(UpdateInfo info, ProgressCallback onProgress);
    QCoro::Task<> runInstall();

    std::shared_ptr<AndroidApkUpdater> m_host;
    QString m_manifestUrl;
    std::optional<AndroidUpdateManifest> m_manifest;
    std::optional<AndroidUpdateManifest> m_downloadedManifest;
    Slot<std::optional<UpdateInfo>> m_checkTask;
    Slot<void> m_downloadTask;
    Slot<void> m_installTask;
    Slot<void> m_clearing;
    std::function<void()> m_removeProgressListener;
    bool m_disposed = false;
};

} // namespace corvanta
