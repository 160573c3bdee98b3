/*
 * Exercises BackupWriter and BackupRestorer in-process on temporary data directories. Helpers fill
 * a source with records and key-value settings, write a backup file and restore it into a target.
 * They report any BackupFailure as a test failure while letting the test go on. The tests cover a
 * large round trip that drops the sign-in token, and a merge into a store in use where existing
 * ids and values win. They also cover a table of damaged or hostile files, each refused with its
 * own problem and no change on disk, and a writer refusing a database it does not recognise.
 */
#include "BackupFixture.h"
#include "backup/BackupRestorer.h"
#include "backup/BackupStoredValues.h"
#include "backup/BackupWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace corvanta {
namespace {

using namespace corvanta::testing;

/// A value under every backed-up key, plus what must never leave the machine.
const std::map<std::string, std::string> kUserValues = {
    {"corvanta.motion-profile.v1", R"({"measuredRange":{"forwardMax":28}})"},
    {"corvanta.motion-profile.history.v1", "[]"},
    {"corvanta.device-library.v1", R"([{"id":"A1B2"}])"},
    {"corvanta.last-device.v1", R"({"id":"A1B2","name":"QM-RT57-A1B2"})"},
    {"corvanta.course.checkins.v1", R"({"2025-01-02":["c1"]})"},
    {"corvanta.mall.cart.v1", R"([{"productId":"p1","quantity":2}])"},
    {"corvanta.training.adaptive-difficulty.v1", "true"},
    {"corvanta.update-policy", "\"manual\""},
};
// Stored next to the user values in the round trip; this value must neither appear in the backup
// file nor come back after the restore.
constexpr const char* kTokenKey = "corvanta.auth.accessToken";
constexpr const char* kTokenValue = "SECRET-ACCESS-TOKEN-0042";

// Each call opens its own KeyValueStore on the directory; the tests rely on later stores on the
// same folder seeing these values.
void storeValues(const QString& dataDirectory, const std::map<std::string, std::string>& values)
{
    KeyValueStore store(dataDirectory);
    for (const auto& [key, value] : values)
        store.set(QString::fromStdString(key), QString::fromStdString(value));
}

// Returns nullopt when the key has no value, which is how the tests tell an excluded key from one
// restored with an empty value.
std::optional<std::string> storedValue(const QString& dataDirectory, const std::string& key)
{
    KeyValueStore store(dataDirectory);
    const auto value = store.get(QString::fromStdString(key));
    return value ? std::optional(value->toStdString()) : std::nullopt;
}

// On failure the message is recorded and an empty summary returned, so the later count checks fail
// instead of the test stopping here.
RestoreSummary restored(const QString& backup, const QString& dataDirectory)
{
    auto outcome = BackupRestorer::restore(backup, dataDirectory);
    if (const auto* failed = std::get_if<BackupFailure>(&outcome))
        ADD_FAILURE() << failed->message.toStdString();
    return std::holds_alternative<RestoreSummary>(outcome) ? std::get<RestoreSummary>(outcome)
                                                           : RestoreSummary {};
}

// Returns the path even when writing failed, after recording the failure.
QString backedUp(const QString& dataDirectory, const QString& file)
{
    const auto outcome = BackupWriter::write(dataDirectory, file);
    if (const auto* failed = std::get_if<BackupFailure>(&outcome))
        ADD_FAILURE() << failed->message.toStdString();
    return file;
}

TEST(BackupRestoreTest, TenThousandSessionsComeBackByteIdenticalWithTheUsersValuesButNoToken)
{
    QTemporaryDir source;
    QTemporaryDir target;
    QTemporaryDir files;
    fillRecords(source.path(), "session", 10000);
    auto values = kUserValues;
    // The token and the manifest time go into the source but must be left out: the backup counts
    // only the eight user values.
    values[kTokenKey] = kTokenValue;
    values["corvanta.update.newest-manifest-time"] = "1765584000000";
    storeValues(source.path(), values);
    std::vector<double> progress;
    // A non-ASCII file name checks that both writer and restorer accept such a path.
    const QString file = files.filePath(QStringLiteral("备份.cvbackup"));
    const auto written
        = BackupWriter::write(source.path(), file, [&progress](double f) { progress.push_back(f); });
    ASSERT_TRUE(std::holds_alternative<BackupContents>(written))
        << std::get<BackupFailure>(written).message.toStdString();
    EXPECT_EQ(std::get<BackupContents>(written).records, 10000U);
    EXPECT_EQ(std::get<BackupContents>(written).storedValues.size(), kUserValues.size());
    ASSERT_FALSE(progress.empty());
    // Progress fractions must never go down and must end at exactly 1.0.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    const QByteArray bytes = readFile(file);
    // Searching the raw file bytes shows the excluded values are nowhere in the file, not merely
    // absent after a restore.
    EXPECT_FALSE(bytes.contains(kTokenValue));
    EXPECT_FALSE(bytes.contains("newest-manifest-time"));

    const RestoreSummary summary = restored(file, target.path());
    EXPECT_EQ(summary.recordsTaken, 10000U);
    // The target was empty, so nothing is kept and every record is taken.
    EXPECT_EQ(summary.recordsKept, 0U);
    EXPECT_EQ(summary.valuesTaken.size(), kUserValues.size());
    EXPECT_TRUE(summary.valuesKept.empty());
    const auto before = storedRows(source.path());
    ASSERT_EQ(before.size(), 10000U);
    EXPECT_TRUE(before == storedRows(target.path()));
    for (const auto& [key, value] : kUserValues)
        EXPECT_EQ(storedValue(target.path(), key), value) << key;
    EXPECT_EQ(storedValue(target.path(), kTokenKey), std::nullopt);
    EXPECT_EQ(storedValue(target.path(), "corvanta.update.newest-manifest-time"), std::nullopt);
    // The restored store is the application's own: it reads every record back whole.
    RecordDatabase database(QDir(target.path()).filePath(QString::fromLatin1(RecordDatabase::kFileName)),
        RecordDatabase::Access::ReadOnly);
    // Reading through RecordDatabase rather than raw rows shows the restored file is usable by the
    // application; session-1234 must equal the fixture's smallRecord for number 1234.
    const auto record = std::get<std::optional<RecordDatabase::Record>>(database.getById("session-1234"));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(*record, smallRecord("session-1234", 1234));
}

TEST(BackupRestoreTest, MergesIntoAStoreInUseKeepingWhatItHasAndNeverDuplicating)
{
    QTemporaryDir source;
    QTemporaryDir target;
    QTemporaryDir files;
    fillRecords(source.path(), "shared", 100);
    fillRecords(source.path(), "backup-only", 50);
    storeValues(source.path(), {{"corvanta.motion-profile.v1", "BACKUP"}, {"corvanta.mall.cart.v1", "CART"}});
    // The same ids with other content on this machine: the machine's records win.
    fillRecords(target.path(), "shared", 60, 5000);
    fillRecords(target.path(), "local", 30);
    storeValues(target.path(), {{"corvanta.motion-profile.v1", "LOCAL"}});
    // Snapshot of the machine's own 90 records (60 shared, 30 local); every one must be unchanged
    // after the merge.
    const auto local = storedRows(target.path());
    const QString file = backedUp(source.path(), files.filePath(QStringLiteral("b.cvbackup")));

    const RestoreSummary first = restored(file, target.path());
    // Of the backup's 150 records, the 60 shared ids the machine already holds are kept, and the
    // other 40 shared plus 50 backup-only are taken: 90 taken, 60 kept.
    EXPECT_EQ(first.recordsTaken, 90U);
    EXPECT_EQ(first.recordsKept, 60U);
    // The summary names values by labels other than their keys: the cart, absent locally, is
    // taken, and the motion profile, already present, is kept.
    EXPECT_EQ(first.valuesTaken, std::vector<std::string> {"购物车"});
    EXPECT_EQ(first.valuesKept, std::vector<std::string> {"个人活动范围"});
    const auto merged = storedRows(target.path());
    // 60 kept shared + 40 new shared + 50 backup-only + 30 local = 180 rows.
    EXPECT_EQ(merged.size(), 60U + 40U + 50U + 30U);
    for (const auto& [id, columns] : local)
        EXPECT_EQ(merged.at(id), columns) << id;
    const auto backup = storedRows(source.path());
    // shared-80 is an id the machine lacked, so its row must be the backup's.
    EXPECT_EQ(merged.at("shared-80"), backup.at("shared-80"));
    EXPECT_EQ(merged.at("backup-only-7"), backup.at("backup-only-7"));
    EXPECT_EQ(storedValue(target.path(), "corvanta.motion-profile.v1"), "LOCAL");
    EXPECT_EQ(storedValue(target.path(), "corvanta.mall.cart.v1"), "CART");

    // A second restore of the same file finds all 150 ids present, takes nothing and leaves the
    // rows as they were.
    const RestoreSummary again = restored(file, target.path());
    EXPECT_EQ(again.recordsTaken, 0U);
    EXPECT_EQ(again.recordsKept, 150U);
    EXPECT_TRUE(again.valuesTaken.empty());
    EXPECT_TRUE(storedRows(target.path()) == merged);
}

/// A record database as a hostile or broken program could pack it, after `change` ran on it.
QByteArray recordImage(const char* change)
{
    // Builds 40 records in a throwaway directory and returns the database file's bytes, for the
    // cases below to use bare or wrap with containerOf.
    QTemporaryDir dir;
    fillRecords(dir.path(), "image", 40);
    const QString path = QDir(dir.path()).filePath(QString::fromLatin1(RecordDatabase::kFileName));
    {
        SqliteConnection database;
        EXPECT_TRUE(database.open(path, SqliteConnection::Mode::ReadWrite));
        // DELETE journal mode keeps every page in the one database file, so the bytes read below
        // are the whole database.
        EXPECT_TRUE(database.exec("PRAGMA journal_mode=DELETE"));
        // A null change yields the unmodified image.
        EXPECT_TRUE(change == nullptr || database.exec(change)) << change;
    }
    // The connection closed as its block ended, so the file is complete when read here.
    return readFile(path);
}

TEST(BackupRestoreTest, RefusesTruncatedForeignOversizedAndHostileFilesAndChangesNothing)
{
    QTemporaryDir source;
    QTemporaryDir target;
    QTemporaryDir files;
    fillRecords(source.path(), "backup", 20);
    storeValues(source.path(), kUserValues);
    fillRecords(target.path(), "local", 25);
    storeValues(target.path(), {{"corvanta.mall.cart.v1", "LOCAL"}});
    // The bytes of a genuine backup of the 20-record source; most damaged cases are derived from
    // them.
    const QByteArray good = readFile(backedUp(source.path(), files.filePath(QStringLiteral("good"))));
    const QByteArray goodImage = recordImage(nullptr);
    // A valid stored-values document, used where a case damages only the database part.
    const std::string goodValues = R"({"corvanta.mall.cart.v1":"[]"})";
    const auto flipped = [&good](qsizetype at) {
        QByteArray bytes = good;
        // XOR with 0x20 changes one byte and keeps the length, so the case tests content checking
        // rather than truncation.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
        return bytes;
    };
    const auto nested = [](std::size_t depth) {
        // nested(3) gives "[[[]]]": depth opening brackets, then as many closing ones, stored as
        // the replay of image-3.
        return "UPDATE trainingRecords SET replay = '" + std::string(depth, '[') + std::string(depth, ']')
            + "' WHERE id = 'image-3'";
    };
    const std::string deepReplay = nested(100);
    QByteArray smashed = goodImage;
    // Overwrites 4096 bytes from offset 4096 with 0xff, ruining that stretch of the database while
    // keeping its size.
    smashed.replace(4096, 4096, QByteArray(4096, '\xff'));

    struct Case {
        const char* name;
        QByteArray bytes;
        BackupProblem expected;
    };
    // Each case is written to the same path and restored; the failure message must equal the
    // expected problem's text exactly.
    const std::vector<Case> cases = {
        {"empty", {}, BackupProblem::NotABackup},
        {"cut in the header", good.left(20), BackupProblem::Truncated},
        {"cut in the database", good.left(good.size() / 2), BackupProblem::Truncated},
        {"cut before the checksum's end", good.left(good.size() - 1), BackupProblem::Truncated},
        {"a changed database byte", flipped(good.size() / 2), BackupProblem::ChecksumMismatch},
        {"a changed checksum byte", flipped(good.size() - 3), BackupProblem::ChecksumMismatch},
        {"a bare record database", goodImage, BackupProblem::NotABackup},
        {"text", QByteArray("这不是备份\n"), BackupProblem::NotABackup},
        {"a newer format",
            [&good] {
                QByteArray b = good;
                b[8] = 2;
                return b;
            }(),
            BackupProblem::NewerVersion},
        {"no database inside", containerOf(QByteArray(1024, 'x'), goodValues),
            BackupProblem::DamagedDatabase},
        {"a broken page", containerOf(smashed, goodValues), BackupProblem::DamagedDatabase},
        {"a trigger",
            containerOf(recordImage("CREATE TRIGGER wipe AFTER INSERT ON trainingRecords BEGIN DELETE FROM "
                                    "trainingRecords; END"),
                goodValues),
            BackupProblem::ForeignDatabase},
        {"a view",
            containerOf(recordImage("CREATE VIEW everything AS SELECT * FROM trainingRecords"), goodValues),
            BackupProblem::ForeignDatabase},
        {"another table", containerOf(recordImage("CREATE TABLE kv (key TEXT, value TEXT)"), goodValues),
            BackupProblem::ForeignDatabase},
        {"another version", containerOf(recordImage("PRAGMA user_version = 9"), goodValues),
            BackupProblem::ForeignDatabase},
        {"an id that is not the record's",
            containerOf(
                recordImage("UPDATE trainingRecords SET id = 'other' WHERE id = 'image-1'"), goodValues),
            BackupProblem::DamagedRecord},
        {"a record that is not JSON",
            containerOf(recordImage("UPDATE trainingRecords SET record = '{\"id\":' WHERE id = 'image-2'"),
                goodValues),
            BackupProblem::DamagedRecord},
        {"a replay nested too deep", containerOf(recordImage(deepReplay.c_str()), goodValues),
            BackupProblem::DamagedRecord},
        {"a sign-in token among the values", containerOf(goodImage, R"({"corvanta.auth.accessToken":"x"})"),
            BackupProblem::DamagedStoredValues},
        {"a value that is not text", containerOf(goodImage, R"({"corvanta.mall.cart.v1":[]})"),
            BackupProblem::DamagedStoredValues},
        {"values that are not JSON", containerOf(goodImage, "{"), BackupProblem::DamagedStoredValues},
    };
    // Snapshot of the target's files before any attempt; every refused case must leave it
    // identical.
    const auto before = filesOf(target.path());
    // Returns the failure message, or "restored" if the restore unexpectedly succeeded, so a
    // mismatch shows what happened.
    const auto refusal = [&target](const QString& path) -> std::string {
        const auto outcome = BackupRestorer::restore(path, target.path());
        const auto* failed = std::get_if<BackupFailure>(&outcome);
        return failed != nullptr ? failed->message.toStdString() : "restored";
    };
    for (const auto& testCase : cases) {
        const QString path = files.filePath(QStringLiteral("case"));
        ASSERT_TRUE(writeFile(path, testCase.bytes));
        EXPECT_EQ(refusal(path), backupProblemText(testCase.expected)) << testCase.name;
        EXPECT_TRUE(filesOf(target.path()) == before) << testCase.name;
    }

    // Larger than any backup may be: refused from its size alone, before a byte is read (a sparse file).
    const QString huge = files.filePath(QStringLiteral("huge"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(good.left(backup_format::kHeaderBytes));
        // resize extends the file past kMaxFileBytes without writing the bytes, so the size check
        // needs no real data.
        ASSERT_TRUE(file.resize(static_cast<qint64>(backup_format::kMaxFileBytes) + 1));
    }
    EXPECT_EQ(refusal(huge), backupProblemText(BackupProblem::TooLarge));
    // A path with no file behind it must be reported as Unreadable.
    EXPECT_EQ(
        refusal(files.filePath(QStringLiteral("missing"))), backupProblemText(BackupProblem::Unreadable));
    EXPECT_TRUE(filesOf(target.path()) == before);

    // The good file itself goes in.
    const QString path = files.filePath(QStringLiteral("good"));
    // The good backup written earlier still restores all 20 records, showing the refusals left the
    // target usable.
    EXPECT_EQ(restored(path, target.path()).recordsTaken, 20U);
}

TEST(BackupRestoreTest, RefusesToBackUpAStoreThatIsNotOurs)
{
    QTemporaryDir source;
    QTemporaryDir files;
    {
        SqliteConnection foreign;
        ASSERT_TRUE(foreign.open(QDir(source.path()).filePath(QString::fromLatin1(RecordDatabase::kFileName)),
            SqliteConnection::Mode::Create));
        // A valid SQLite file holding only a notes table, so it is not a record store.
        ASSERT_TRUE(foreign.exec("CREATE TABLE notes (text TEXT)"));
    }
    const QString file = files.filePath(QStringLiteral("b.cvbackup"));
    const auto outcome = BackupWriter::write(source.path(), file);
    ASSERT_TRUE(std::holds_alternative<BackupFailure>(outcome));
    // The writer must fail with the record store's open-failure message and create no backup file.
    EXPECT_EQ(std::get<BackupFailure>(outcome).message, QString::fromUtf8(record_messages::kOpenFailed));
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
} // namespace corvanta
