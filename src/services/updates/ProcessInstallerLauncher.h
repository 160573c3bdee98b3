#pragma once

#include "updates/InstallerLauncher.h"

#include <chrono>

namespace corvanta {

/// Runs the installer as a child process and waits for it to end.
class ProcessInstallerLauncher final : public InstallerLauncher {
public:
    /// An installer that asks for a password and installs may take long, but not for ever.
    static constexpr std::chrono::minutes kMaxInstallTime {30};

    QCoro::Task<int> run(QString program, QStringList arguments) override;
};

} // namespace corvanta
