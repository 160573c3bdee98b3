#pragma once

#include "backup/BackupSummary.h"
#include "backup/BackupWriter.h"

#include <QString>

namespace corvanta {

/// Restores a backup into a data directory by merging, never by replacing: the whole file is verified
/// first (BackupReader) and a refused file changes nothing. Records are matched by id and a record the
/// store already has is kept as it is; all records of the backup go in with one transaction, so a
/// restore cut off at any moment (even by SIGKILL) leaves the record store as it was or fully restored.
/// Stored values then go in where the store has none, in a second transaction; running the same
/// restore again completes one cut off in between and changes nothing else. Into a data directory
/// without a record store (a new machine), the verified database itself becomes the store by one rename.
class BackupRestorer {
public:
    static BackupOutcome<RestoreSummary> restore(
        const QString& backupPath, const QString& dataDirectory, const BackupProgress& progress = {});
};

} // namespace corvanta
