#pragma once

#include <QString>

#include <ostream>

namespace corvanta {

/// `corvanta-history --data-dir DIR backup --out FILE` and `restore FILE`: the tool's side of
/// BackupWriter and BackupRestorer. Both print the summary in the words the settings page shows, the
/// refusal on the error stream; the status is HistoryTool's (0 done, 1 refused or failed).
int backupCommand(const QString& dataDirectory, const QString& outPath, std::ostream& out, std::ostream& err);
int restoreCommand(
    const QString& dataDirectory, const QString& backupPath, std::ostream& out, std::ostream& err);

} // namespace corvanta
