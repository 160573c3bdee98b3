#pragma once

#include <string_view>

namespace corvanta {

/// Where the update flow stands.
enum class UpdateState {
    Idle,
    Checking,
    UpToDate,
    Available,
    Downloading,
    Downloaded,
    WaitingInstall,
    WaitingPermission,
    Installed,
    Installing,
    Unsupported,
    Error,
};

/// The state word ("idle", "up-to-date", "waiting-install", …).
[[nodiscard]] std::string_view updateStateValue(UpdateState state);
/// The status label the settings show after "更新状态：".
[[nodiscard]] std::string_view updateStateLabel(UpdateState state);

/// Whether the user may install the update now the package is ready.
enum class InstallPermission { NotRequired, Granted, Denied, Unsupported };

/// "not-required", "granted", "denied" or "unsupported".
[[nodiscard]] std::string_view installPermissionValue(InstallPermission permission);

} // namespace corvanta
