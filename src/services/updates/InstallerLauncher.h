#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace corvanta {

/// Starts the system's package installer. Injected so that tests see the exact command and never
/// install anything.
class InstallerLauncher {
public:
    virtual ~InstallerLauncher() = default;

    /// Runs `program` with `arguments` (an argument list, never a shell command line) and returns its
    /// exit code; throws std::runtime_error with a user-facing message when it cannot be started.
    virtual QCoro::Task<int> run(QString program, QStringList arguments) = 0;
};

} // namespace corvanta
