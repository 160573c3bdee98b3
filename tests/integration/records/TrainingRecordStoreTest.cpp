/*
 * Checks the SQLite-backed training record store against a fresh temporary directory in each test.
 * The tests cover the layout it creates, ordering and replacement by id, exact JSON round trips,
 * returned copies, skipping of damaged rows, failure messages, and foreign files that must be
 * refused and left untouched. Helper functions open their own named Qt SQL connections on the
 * store's file to inspect or damage it, and each removes its connection after its block so the
 * name can be reused. A parameterized suite builds four kinds of foreign file and expects the same
 * Chinese open error from every save and from getAll.
 */
#include "records/TrainingRecordStore.h"

#include "AwaitTask.h"
#include "CrashRecord.h"
#include "UnprivilegedFiles.h"
#include "records/RecordDatabase.h"

#include <QCoroTask>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;

// A complete crash record with sequence 3, given the id, completion time and game that the
// ordering tests need.
Json record(const std::string& id, double completedAt, const std::string& gameId = "target-reach")
{
    Json value = testing::crashRecord(id, 3);
    value["completedAt"] = completedAt;
    value["gameId"] = gameId;
    return value;
}

std::vector<std::string> ids(const std::vector<Json>& records)
{
    std::vector<std::string> result;
    for (const auto& value : records)
        result.push_back(value["id"].get<std::string>());
    return result;
}

/// Runs SQL on the store's file through a connection of its own.
void executeSql(const QString& file, const QStringList& statements)
{
    {
        // The handle lives in the inner block so that it is destroyed before removeDatabase runs;
        // Qt warns when a connection that is still referenced is removed.
        auto database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test-sql"));
        database.setDatabaseName(file);
        // A failed ASSERT in a void helper only returns from the helper; the calling test goes on
        // running but is marked as failed.
        ASSERT_TRUE(database.open());
        QSqlQuery query(database);
        for (const auto& statement : statements)
            ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test-sql"));
}

// Returns the first column of the first row as text, or an empty string when the file cannot be
// opened or the query yields no row.
QString querySingle(const QString& file, const QString& statement)
{
    QString value;
    {
        auto database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test-query"));
        database.setDatabaseName(file);
        if (database.open()) {
            QSqlQuery query(database);
            if (query.exec(statement) && query.next())
                value = query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test-query"));
    return value;
}

class TrainingRecordStoreTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    // Declared after m_dir, so the directory exists when the store is built and is destroyed only
    // after the store.
    TrainingRecordStore m_store {m_dir.path()};

    void save(const Json& value) { testing::awaitTask(m_store.save(value)); }
    std::vector<Json> all() { return testing::awaitTask(m_store.getAll()); }
};

TEST_F(TrainingRecordStoreTest, CreatesTheDatabaseLayout)
{
    // One read is enough for the layout checked below to exist on disk.
    EXPECT_TRUE(all().empty());
    const QString file = m_store.filePath();
    EXPECT_TRUE(file.endsWith(QStringLiteral("/corvanta-training.sqlite")));
    EXPECT_EQ(querySingle(file, QStringLiteral("PRAGMA user_version")), QStringLiteral("1"));
    EXPECT_EQ(querySingle(file, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
    // Schema version 1, write-ahead logging, and exactly two named indexes; the sql IS NOT NULL
    // filter leaves out the indexes SQLite creates itself for keys.
    EXPECT_EQ(querySingle(file,
                  QStringLiteral("SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master "
                                 "WHERE type = 'index' AND tbl_name = 'trainingRecords' AND sql IS NOT NULL "
                                 "ORDER BY name)")),
        QStringLiteral("completedAt,gameId"));
}

TEST_F(TrainingRecordStoreTest, ListsNewestFirstWithTiesInIdOrderAndReplacesById)
{
    save(record("b", 100));
    save(record("c", 100));
    save(record("newest", 300));
    save(record("a", 100));
    save(record("old", 50));
    // Newest completion time comes first; the three records at 100 come out as a, b, c by id,
    // whatever order they were saved in.
    EXPECT_EQ(ids(all()), (std::vector<std::string> {"newest", "a", "b", "c", "old"}));

    Json replacement = record("a", 400);
    replacement["gameName"] = "改名";
    // Saving id a again replaces its row: there are still five records, and the new time of 400
    // puts it first with its new name.
    save(replacement);
    const auto records = all();
    EXPECT_EQ(records.size(), 5U);
    EXPECT_EQ(records.front()["gameName"], "改名");

    // Deleting an unknown id is not an error.
    testing::awaitTask(m_store.deleteRecord(QStringLiteral("no-such-id")));
    testing::awaitTask(m_store.deleteRecord(QStringLiteral("b")));
    EXPECT_EQ(ids(all()), (std::vector<std::string> {"a", "newest", "c", "old"}));
}

TEST_F(TrainingRecordStoreTest, RecordsRoundTripExactlyWithOrWithoutReplay)
{
    Json full = record("full", 1700000000123.0);
    // 0.1 + 0.2 has no short decimal form, and 3.0 must stay a floating value; comparing the
    // dump() text catches any change in how numbers come back.
    full["result"]["ratio"] = 0.1 + 0.2;
    full["result"]["whole"] = 3.0;
    Json bare = record("bare", 1);
    // A record with no replay key must come back without one.
    bare.erase("replay");
    save(full);
    save(bare);

    const auto byId
        = [this](const char* id) { return testing::awaitTask(m_store.getById(QString::fromLatin1(id))); };
    ASSERT_TRUE(byId("full").has_value());
    EXPECT_EQ(byId("full")->dump(), full.dump());
    ASSERT_TRUE(byId("bare").has_value());
    EXPECT_EQ(byId("bare")->dump(), bare.dump());
    EXPECT_FALSE(byId("missing").has_value());

    // Listing one game never carries replays; the overview reads columns only.
    const auto game = testing::awaitTask(m_store.listGame(QStringLiteral("target-reach")));
    ASSERT_EQ(game.size(), 2U);
    EXPECT_FALSE(game[0].contains("replay"));
    EXPECT_EQ(game[0]["result"], full["result"]);
    const auto overview = testing::awaitTask(m_store.listOverview());
    ASSERT_EQ(overview.size(), 2U);
    EXPECT_EQ(overview[0], (RecordOverview {"full", "target-reach", "四方挥腕挑战", 1700000000123.0, 30.0}));
}

TEST_F(TrainingRecordStoreTest, ReturnedRecordsAreCopies)
{
    save(record("a", 1));
    auto first = all();
    // Changing the returned JSON must not reach the store, so the next read still has the original
    // name and samples.
    first[0]["gameName"] = "changed";
    first[0]["replay"]["samples"].clear();
    const auto second = all();
    EXPECT_EQ(second[0]["gameName"], "四方挥腕挑战");
    EXPECT_FALSE(second[0]["replay"]["samples"].empty());
}

TEST_F(TrainingRecordStoreTest, DamagedRowsAreSkippedNotFatal)
{
    save(record("good", 2));
    // The torn row's record text stops in the middle of a string; the deep row has a valid record
    // but a replay nested five thousand levels deep, and the full read drops both rows.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    executeSql(m_store.filePath(),
        {QStringLiteral("INSERT INTO trainingRecords (id, gameId, completedAt, record, replay) VALUES "
                        "('torn', 'target-reach', 5, '{\"id\": \"torn\", \"gam', NULL)"),
            QStringLiteral("INSERT INTO trainingRecords (id, gameId, completedAt, record, replay) VALUES "
                           "('deep', 'target-reach', 4, '{\"id\": \"deep\"}', '%1')")
                .arg(QString::fromStdString(deep))});
    EXPECT_EQ(ids(all()), (std::vector<std::string> {"good"}));
    EXPECT_FALSE(testing::awaitTask(m_store.getById(QStringLiteral("torn"))).has_value());
    // Listing one game does not read replays, so the deep row is listed here next to the good one,
    // while the torn row is still skipped.
    EXPECT_EQ(testing::awaitTask(m_store.listGame(QStringLiteral("target-reach"))).size(), 2U);
}

// One foreign-file case: a name used in messages and test names, a function that creates the file,
// and the error text expected.
struct ForeignFile {
    const char* name;
    std::function<void(const QString& file)> make;
    const char* message;
};

class ForeignDatabaseTest : public ::testing::TestWithParam<ForeignFile> { };

TEST_P(ForeignDatabaseTest, IsReportedAndLeftUntouched)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QString::fromLatin1(RecordDatabase::kFileName));
    GetParam().make(file);
    // SHA-256 of the whole file, taken before and after, to show that the store changed nothing in
    // it.
    const auto digest = [&file] {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = digest();
    {
        TrainingRecordStore store(dir.path());
        // Two attempts, so a store that has already failed once must still refuse the file instead
        // of opening or recreating it.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                testing::awaitTask(store.save(record("x", 1)));
                ADD_FAILURE() << "save succeeded on " << GetParam().name;
            } catch (const RecordStoreError& error) {
                EXPECT_EQ(error.message(), QString::fromUtf8(GetParam().message)) << GetParam().name;
            }
        }
        EXPECT_THROW(testing::awaitTask(store.getAll()), RecordStoreError);
    }
    EXPECT_EQ(digest(), before) << GetParam().name;
    // No write-ahead log file is left beside the database either.
    EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal")));
}

void writeBytes(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Four foreign files: plain bytes, another user_version, unrelated tables with no version, and
// version 1 with a trainingRecords table of a different layout; each gets the same Chinese open
// error.
INSTANTIATE_TEST_SUITE_P(Files, ForeignDatabaseTest,
    ::testing::Values(
        ForeignFile {"text file", [](const QString& file) { writeBytes(file, QByteArray(8192, 'x')); },
            "无法打开训练历史数据库。"},
        ForeignFile {"other version",
            [](const QString& file) {
                executeSql(file,
                    {QStringLiteral("CREATE TABLE trainingRecords (id TEXT PRIMARY KEY, record TEXT)"),
                        QStringLiteral("PRAGMA user_version = 7")});
            },
            "无法打开训练历史数据库。"},
        ForeignFile {"unversioned foreign tables",
            [](const QString& file) {
                executeSql(file,
                    {QStringLiteral("CREATE TABLE notes (body TEXT)"),
                        QStringLiteral("INSERT INTO notes VALUES ('keep me')")});
            },
            "无法打开训练历史数据库。"},
        ForeignFile {"version 1 with another layout",
            [](const QString& file) {
                executeSql(file,
                    {QStringLiteral("CREATE TABLE trainingRecords (id TEXT PRIMARY KEY, payload BLOB)"),
                        QStringLiteral("PRAGMA user_version = 1")});
            },
            "无法打开训练历史数据库。"}),
    [](const ::testing::TestParamInfo<ForeignFile>& param) {
        // Parameterized test names allow only letters, digits and underscores, so spaces and other
        // characters in the case name become underscores.
        std::string name = param.param.name;
        for (auto& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(TrainingRecordStoreFailureTest, UnwritableLocationFailsWithTheHostMessage)
{
    QTemporaryDir dir;
    // A regular file where the data directory should be: nothing can be created below it, even as root.
    writeBytes(dir.filePath(QStringLiteral("occupied")), "file");
    // The store is built on a plain file's path as if it were a directory; the failure appears at
    // save, with a non-empty message from the host.
    TrainingRecordStore store(dir.filePath(QStringLiteral("occupied")));
    try {
        testing::awaitTask(store.save(record("x", 1)));
        ADD_FAILURE() << "save succeeded";
    } catch (const RecordStoreError& error) {
        EXPECT_FALSE(error.message().isEmpty());
    }
}

#ifdef __linux__
// Linux only, since the test relies on POSIX permission bits on the directory.
TEST(RecordDatabaseReadOnlyTest, AFolderNobodyMayWriteToIsStillReadAndSavingSaysSoInChinese)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QString::fromLatin1(RecordDatabase::kFileName));
    {
        RecordDatabase database(file, RecordDatabase::Access::ReadWrite);
        // Two records are written while the folder can still be written to.
        ASSERT_TRUE(std::holds_alternative<RecordDone>(database.saveAll({record("a", 1), record("b", 2)})));
    }
    // A read-only mount, or a backup in another user's folder: the WAL index cannot be made there.
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::ExeOther;
    // Removes every write bit from the folder, the owner's included.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readOnly));
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    {
        const testing::UnprivilegedFiles unprivileged;
        // Both access modes must still read the two records and must answer a save with 数据库写入失败。
        // instead of failing to open.
        for (const auto access : {RecordDatabase::Access::ReadWrite, RecordDatabase::Access::ReadOnly}) {
            RecordDatabase database(file, access);
            const auto all = database.getAll();
            ASSERT_TRUE(std::holds_alternative<std::vector<Json>>(all))
                << std::get<RecordFailure>(all).message.toStdString();
            EXPECT_EQ(std::get<std::vector<Json>>(all).size(), 2U);
            const auto saved = database.save(record("c", 3));
            ASSERT_TRUE(std::holds_alternative<RecordFailure>(saved));
            EXPECT_EQ(std::get<RecordFailure>(saved).message, QStringLiteral("数据库写入失败。"));
        }
    }
    // No journal, index or other file was created in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
    // Gives the owner write permission back so that QTemporaryDir can delete the folder.
    QFile::setPermissions(dir.path(), readOnly | QFile::WriteOwner);
}
#endif

} // namespace
} // namespace corvanta
