#pragma once

#include "backup/BackupSummary.h"

#include <QString>

#include <functional>
#include <variant>

namespace corvanta {

/// Progress of a long backup job from 0 to 1; called on the job's thread.
using BackupProgress = std::function<void(double)>;

/// The text the user is shown when a backup or a restore cannot be done.
struct BackupFailure {
    QString message;
};

template <typename T> using BackupOutcome = std::variant<T, BackupFailure>;

/// Writes the backup container (backup/BackupFormat.h) of a data directory: the training record
/// database copied with SQLite's online backup, so it is consistent while the application saves
/// sessions, and the user's stored values. The file appears under `outPath` only once it is complete;
/// the data directory is only read.
class BackupWriter {
public:
    static BackupOutcome<BackupContents> write(
        const QString& dataDirectory, const QString& outPath, const BackupProgress& progress = {});
};

} // namespace corvanta
