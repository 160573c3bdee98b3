#pragma once

#include <QStringList>

#include <ostream>

namespace corvanta {

/// `corvanta-history --data-dir DIR list|show ID|export --format json|csv [--game ID] [--out FILE]`
/// `corvanta-history --data-dir DIR seed --count N [--days D] [--all-games]`
/// `corvanta-history --data-dir DIR report --from YYYY-MM-DD --to YYYY-MM-DD --out FILE.pdf`
/// `corvanta-history --data-dir DIR backup --out FILE` and `restore FILE` (BackupCommands.h)
///
/// list, show and export open the training record database read-only, so they are safe while the
/// application runs. export json writes a JSON array of whole records (replays included); export csv
/// one row per session with the time, the game and the result's numeric fields. seed adds N sessions
/// played by the real target reach game on scripted input, completed over the last D days (default 30);
/// with --all-games the sessions take turns over the four games, played by following each game's wrist
/// guidance with growing skill, and a range-of-motion measurement every two weeks joins the history.
/// report writes the one-page progress report of the local days from..to as PDF and the sessions as CSV
/// beside it (FILE.csv).
/// Exit status 0 on success, 1 when the database is missing or unreadable (or a write fails), 2 for a
/// usage error.
class HistoryTool {
public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailure = 1;
    static constexpr int kExitUsage = 2;

    /// `arguments` without the program name; needs a QGuiApplication (the report lays out text).
    static int run(const QStringList& arguments, std::ostream& out, std::ostream& err);
};

} // namespace corvanta
