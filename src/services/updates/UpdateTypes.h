#pragma once

#include "updates/UpdatePolicy.h"
#include "updates/UpdateState.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace corvanta {

/// A newer version the release channel offers.
struct UpdateInfo {
    QString currentVersion;
    QString latestVersion;
    QString displayVersion;
    QStringList notes;
    std::optional<QString> publishedAt;
    std::optional<std::int64_t> sizeBytes;

    bool operator==(const UpdateInfo&) const = default;
};

struct DownloadProgress {
    std::int64_t downloadedBytes = 0;
    /// Open while the package size is unknown.
    std::optional<std::int64_t> totalBytes;
    /// 0 to 100; open while the total is unknown or 0.
    std::optional<double> percent;

    bool operator==(const DownloadProgress&) const = default;
};

/// What the update service publishes: a value, copied to every subscriber.
struct UpdateSnapshot {
    /// "android", "unsupported", or the desktop updater's platform value.
    QString platform;
    UpdateState state = UpdateState::Idle;
    UpdatePolicy policy = kDefaultUpdatePolicy;
    /// The installed version as the provider reports it; empty until initialised.
    QString currentVersion;
    std::optional<UpdateInfo> info;
    std::optional<DownloadProgress> progress;
    InstallPermission installPermission = InstallPermission::NotRequired;
    bool dialogVisible = false;
    std::optional<QString> errorMessage;
    bool installSafe = true;

    bool operator==(const UpdateSnapshot&) const = default;
};

} // namespace corvanta
