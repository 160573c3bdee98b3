/*
 * Kills the restore command of the built program at random moments and checks that the record
 * store is never left half-way. Each test first times one undisturbed restore. It then restores
 * into fresh copies of the same target, sleeps a seeded random span of up to that time plus a
 * fifth, kills the process and inspects what is on disk. The first test restores over an existing
 * store and sorts every outcome into unchanged or fully merged. The second restores into an empty
 * folder, then runs the restore again to finish the job.
 */
#include "BackupFixture.h"
#include "backup/BackupWriter.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <random>

namespace corvanta {
namespace {

using namespace corvanta::testing;

// Opens the store read-only and returns SQLite's integrity_check answer, which is "ok" for a sound
// file; "cannot open" and "no answer" mark the two ways it can fail before that.
std::string integrityOf(const QString& dataDirectory)
{
    SqliteConnection database;
    if (!database.open(QDir(dataDirectory).filePath(QString::fromLatin1(RecordDatabase::kFileName)),
            SqliteConnection::Mode::ReadOnly))
        return "cannot open";
    SqliteStatement check = database.prepare("PRAGMA integrity_check");
    return check.next() ? std::string(check.text(0)) : "no answer";
}

// Copies only the top-level files, so each kill starts from the same base store; QFile::copy does
// not overwrite, so the target folder must start empty.
void copyDirectory(const QString& from, const QString& to)
{
    for (const QString& name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)));
}

QProcess* startRestore(const QString& dataDirectory, const QString& backup)
{
    // The caller owns the returned process; the tests hold it in a unique_ptr.
    auto* process = new QProcess;
    process->start(QStringLiteral(CORVANTA_HISTORY), {"--data-dir", dataDirectory, "restore", backup});
    EXPECT_TRUE(process->waitForStarted(10000));
    return process;
}

TEST(BackupRestoreCrashTest, ARestoreKilledAtAnyMomentLeavesTheStoreAsBeforeOrFullyRestored)
{
    QTemporaryDir source;
    QTemporaryDir base;
    QTemporaryDir work;
    fillRecords(source.path(), "backup", 6000);
    fillRecords(base.path(), "local", 100);
    // The restore shares ids with the machine: the machine's version must survive every kill.
    fillRecords(source.path(), "local", 50, 9000);
    const QString backup = work.filePath(QStringLiteral("b.cvbackup"));
    ASSERT_TRUE(std::holds_alternative<BackupContents>(BackupWriter::write(source.path(), backup)));
    const auto before = storedRows(base.path());
    auto after = before;
    // emplace leaves an id already present untouched, so the expected result keeps the machine's
    // versions of the 50 shared local records and adds the 6000 backup ones: 100 + 6000 = 6100
    // rows.
    for (const auto& [id, columns] : storedRows(source.path()))
        after.emplace(id, columns);

    // One undisturbed run tells how long a restore takes here; the kills spread over that time.
    QElapsedTimer timer;
    {
        QTemporaryDir target;
        copyDirectory(base.path(), target.path());
        timer.start();
        std::unique_ptr<QProcess> process(startRestore(target.path(), backup));
        ASSERT_TRUE(process->waitForFinished(60000));
        ASSERT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
        ASSERT_TRUE(storedRows(target.path()) == after);
    }
    const auto duration = static_cast<int>(timer.elapsed());
    // A fixed seed makes the kill times repeat from run to run.
    std::mt19937 random(20250101U);
    // Kill times run from 0 to 120% of the timed run, e.g. 0 to 6000 ms after a 5000 ms restore,
    // so some kills land mid-restore and some after it has finished.
    std::uniform_int_distribution<int> killAfter(0, duration + duration / 5);
    int asBefore = 0;
    int restored = 0;
    for (int kill = 0; kill < 30; ++kill) {
        QTemporaryDir target;
        copyDirectory(base.path(), target.path());
        std::unique_ptr<QProcess> process(startRestore(target.path(), backup));
        QThread::msleep(static_cast<unsigned long>(killAfter(random)));
        process->kill();
        ASSERT_TRUE(process->waitForFinished(10000));
        EXPECT_EQ(integrityOf(target.path()), "ok") << "kill " << kill;
        const auto rows = storedRows(target.path());
        // Whole-map comparison: a partial merge matches neither map and is reported as a failure.
        if (rows == before)
            ++asBefore;
        else if (rows == after)
            ++restored;
        else
            ADD_FAILURE() << "kill " << kill << " left " << rows.size() << " records, neither "
                          << before.size() << " nor " << after.size();
    }
    // Both outcomes must turn up among the 30 kills, which shows the kill times really straddled
    // the moment the restore takes effect.
    EXPECT_GT(asBefore, 0);
    EXPECT_GT(restored, 0);
}

// A new machine: the data directory has no store yet, and the verified file is moved into place whole.
TEST(BackupRestoreCrashTest, ARestoreIntoAnEmptyFolderKilledAtAnyMomentLeavesNoStoreOrAllOfIt)
{
    QTemporaryDir source;
    QTemporaryDir work;
    fillRecords(source.path(), "backup", 3000);
    const QString backup = work.filePath(QStringLiteral("b.cvbackup"));
    ASSERT_TRUE(std::holds_alternative<BackupContents>(BackupWriter::write(source.path(), backup)));
    // With nothing on the machine, the expected store is exactly the source's 3000 records.
    const auto all = storedRows(source.path());

    QElapsedTimer timer;
    {
        QTemporaryDir target;
        timer.start();
        std::unique_ptr<QProcess> process(startRestore(target.path(), backup));
        ASSERT_TRUE(process->waitForFinished(60000));
        ASSERT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
        ASSERT_TRUE(storedRows(target.path()) == all);
    }
    const auto duration = static_cast<int>(timer.elapsed());
    std::mt19937 random(20250102U);
    std::uniform_int_distribution<int> killAfter(0, duration + duration / 5);
    const QString store = QString::fromLatin1(RecordDatabase::kFileName);
    for (int kill = 0; kill < 15; ++kill) {
        QTemporaryDir target;
        std::unique_ptr<QProcess> process(startRestore(target.path(), backup));
        QThread::msleep(static_cast<unsigned long>(killAfter(random)));
        process->kill();
        ASSERT_TRUE(process->waitForFinished(10000));
        // A killed run may leave no store at all; if one exists, it must already be sound and
        // complete.
        if (QFileInfo::exists(QDir(target.path()).filePath(store))) {
            EXPECT_EQ(integrityOf(target.path()), "ok") << "kill " << kill;
            EXPECT_TRUE(storedRows(target.path()) == all) << "kill " << kill;
        }
        // Restoring again finishes the job and clears what the killed run left behind.
        std::unique_ptr<QProcess> again(startRestore(target.path(), backup));
        ASSERT_TRUE(again->waitForFinished(60000));
        ASSERT_EQ(again->exitCode(), 0) << again->readAllStandardError().toStdString();
        EXPECT_TRUE(storedRows(target.path()) == all) << "kill " << kill;
        // No hidden .corvanta-restore-* directory may remain once the second run has finished.
        EXPECT_TRUE(QDir(target.path())
                        .entryList({QStringLiteral(".corvanta-restore-*")}, QDir::Dirs | QDir::Hidden)
                        .isEmpty())
            << "kill " << kill;
    }
}

} // namespace
} // namespace corvanta
