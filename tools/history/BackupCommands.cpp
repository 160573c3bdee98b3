/*
 * Runs the backup and restore commands and turns each outcome into output and an exit status
 * through one shared helper.
 */
#include "BackupCommands.h"

#include "HistoryTool.h"
#include "backup/BackupRestorer.h"
#include "backup/BackupWriter.h"

namespace corvanta {

namespace {

// A BackupOutcome holds either a BackupFailure, printed as one error line with the failure status,
// or a T, whose summary lines go to out, one per line.
template <typename T>
int finish(const BackupOutcome<T>& outcome, std::vector<std::string> (*lines)(const T&), std::ostream& out,
    std::ostream& err)
{
    if (const auto* failed = std::get_if<BackupFailure>(&outcome)) {
        err << "corvanta-history: " << failed->message.toStdString() << '\n';
        return HistoryTool::kExitFailure;
    }
    for (const auto& line : lines(std::get<T>(outcome)))
        out << line << '\n';
    return HistoryTool::kExitOk;
}

} // namespace

int backupCommand(const QString& dataDirectory, const QString& outPath, std::ostream& out, std::ostream& err)
{
    return finish(BackupWriter::write(dataDirectory, outPath), &backupSummaryLines, out, err);
}

int restoreCommand(
    const QString& dataDirectory, const QString& backupPath, std::ostream& out, std::ostream& err)
{
    return finish(BackupRestorer::restore(backupPath, dataDirectory), &restoreSummaryLines, out, err);
}

} // namespace corvanta
