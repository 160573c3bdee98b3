#pragma once

#include "backup/BackupStoredValues.h"
#include "backup/BackupWriter.h"

#include <QString>

#include <cstddef>

namespace corvanta {

/// A backup that passed every check: its record database unpacked into `databasePath` (inside a
/// working folder the caller owns) and its stored values.
struct VerifiedBackup {
    QString databasePath;
    std::size_t records = 0;
    StoredValues storedValues;
};

/// Checks a backup file completely before anything is restored from it: sizes against the header and
/// the limits, the checksum over every byte, the format version, SQLite's integrity check, that the
/// database is our record store and nothing more (no other tables, views or triggers), and that every
/// record is well-formed JSON of sane size and depth whose id matches its key. Every refusal carries
/// the text of its BackupProblem.
class BackupReader {
public:
    static BackupOutcome<VerifiedBackup> verify(
        const QString& backupPath, const QString& workDirectory, const BackupProgress& progress = {});
};

} // namespace corvanta
