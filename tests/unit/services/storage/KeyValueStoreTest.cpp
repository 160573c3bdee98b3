#include "storage/KeyValueStore.h"

#include "UnprivilegedFiles.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace corvanta {
namespace {

class KeyValueStoreTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
};

TEST_F(KeyValueStoreTest, StoresOverwritesAndRemovesTextValues)
{
    KeyValueStore store(m_dir.path());
    EXPECT_EQ(store.get("corvanta.last-device.v1"), std::nullopt);

    store.set("corvanta.last-device.v1", R"({"name":"QM-RT57 训练器"})");
    EXPECT_EQ(store.get("corvanta.last-device.v1"), QString(R"({"name":"QM-RT57 训练器"})"));

    store.set("corvanta.last-device.v1", "second");
    EXPECT_EQ(store.get("corvanta.last-device.v1"), QString("second"));

    store.set("empty", QString());
    EXPECT_EQ(store.get("empty"), QString(""));

    store.remove("corvanta.last-device.v1");
    EXPECT_EQ(store.get("corvanta.last-device.v1"), std::nullopt);
    store.remove("never-written");
    EXPECT_EQ(store.get("empty"), QString(""));
}

TEST_F(KeyValueStoreTest, InstancesOverOneDirectoryShareDataWithoutCaching)
{
    KeyValueStore first(m_dir.path());
    KeyValueStore second(m_dir.path());

    first.set("k", "v1");
    EXPECT_EQ(second.get("k"), QString("v1"));
    second.set("k", "v2");
    EXPECT_EQ(first.get("k"), QString("v2"));
    second.remove("k");
    EXPECT_EQ(first.get("k"), std::nullopt);
}

TEST_F(KeyValueStoreTest, DataSurvivesANewInstanceAndUsesTheNamedFile)
{
    {
        KeyValueStore store(m_dir.path());
        store.set("k", "kept");
        EXPECT_EQ(store.filePath(), QDir(m_dir.path()).filePath("local-storage.sqlite"));
    }
    EXPECT_TRUE(QFile::exists(QDir(m_dir.path()).filePath("local-storage.sqlite")));
    KeyValueStore reopened(m_dir.path());
    EXPECT_EQ(reopened.get("k"), QString("kept"));
}

TEST_F(KeyValueStoreTest, CreatesAMissingDataDirectory)
{
    const QString nested = QDir(m_dir.path()).filePath("a/b");
    KeyValueStore store(nested);
    store.set("k", "v");
    EXPECT_EQ(store.get("k"), QString("v"));
}

TEST_F(KeyValueStoreTest, FileThatIsNotADatabaseIsLeftAloneAndValuesStayForTheRun)
{
    const QString path = QDir(m_dir.path()).filePath("local-storage.sqlite");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();

    KeyValueStore store(m_dir.path());
    EXPECT_NO_THROW(store.set("k", "v"));
    EXPECT_EQ(store.get("k"), QString("v")) << "a value that cannot be stored is kept for this run";
    EXPECT_NO_THROW(store.remove("k"));
    EXPECT_EQ(store.get("k"), std::nullopt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(4096, 'x'));
}

TEST_F(KeyValueStoreTest, DirectoryThatIsAFileKeepsValuesForTheRun)
{
    const QString notADirectory = QDir(m_dir.path()).filePath("plain-file");
    QFile file(notADirectory);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    KeyValueStore store(notADirectory);
    EXPECT_NO_THROW(store.set("k", "v"));
    EXPECT_EQ(store.get("k"), QString("v"));
    EXPECT_EQ(KeyValueStore(notADirectory).get("k"), std::nullopt) << "nothing persisted";
}

/// Another connection to the store's file, as another process would hold one.
class RawConnection {
public:
    explicit RawConnection(const QString& file)
    {
        m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        m_database.setDatabaseName(file);
        EXPECT_TRUE(m_database.open());
    }
    ~RawConnection()
    {
        m_database.close();
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(kName);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    void exec(const QString& statement)
    {
        QSqlQuery query(m_database);
        EXPECT_TRUE(query.exec(statement))
            << statement.toStdString() << ": " << query.lastError().text().toStdString();
    }

private:
    static constexpr const char* kName = "kv-test-raw";
    QSqlDatabase m_database;
};

TEST_F(KeyValueStoreTest, WriteLockOfAnotherProcessNeitherLosesNorBlocksValues)
{
    const QString file = QDir(m_dir.path()).filePath("local-storage.sqlite");
    KeyValueStore store(m_dir.path());
    store.set("kept", "before");
    {
        RawConnection other(file);
        other.exec("BEGIN IMMEDIATE");
        other.exec("INSERT INTO kv (key, value) VALUES ('theirs', 'x')");
        store.set("k", "during the lock");
        store.remove("kept");
        EXPECT_EQ(store.get("k"), QString("during the lock"));
        EXPECT_EQ(store.get("kept"), std::nullopt);
        EXPECT_EQ(store.get("theirs"), std::nullopt) << "their transaction is not visible yet";
        other.exec("COMMIT");
    }
    // The next call writes what was kept back.
    EXPECT_EQ(store.get("theirs"), QString("x"));
    KeyValueStore fresh(m_dir.path());
    EXPECT_EQ(fresh.get("k"), QString("during the lock"));
    EXPECT_EQ(fresh.get("kept"), std::nullopt);
}

TEST_F(KeyValueStoreTest, OverwritesBytesInPlaceOnlyWhileNoOtherConnectionHasWritten)
{
    KeyValueStore store(m_dir.path());
    KeyValueStore other(m_dir.path());
    // Long enough to span many overflow pages, with text of more than one byte a character before the
    // written place.
    const QString start = QStringLiteral("训练") + QString(20000, QLatin1Char('a'));
    store.set("k", start + QStringLiteral("]    "));
    const auto version = store.version();
    ASSERT_TRUE(version.has_value());
    const qint64 bracket = start.toUtf8().size();

    EXPECT_TRUE(store.overwrite("k", bracket, QByteArray(",b]"), *version));
    EXPECT_EQ(other.get("k"), start + QStringLiteral(",b]  "));
    EXPECT_EQ(store.version(), version) << "its own writes leave the version as it is";
    // Past the end of the value, or of a key without a value: nothing is written.
    EXPECT_FALSE(store.overwrite("k", bracket + 2, QByteArray("]    "), *version));
    EXPECT_FALSE(store.overwrite("missing", 0, QByteArray("x"), *version));
    EXPECT_EQ(store.get("k"), start + QStringLiteral(",b]  "));

    // Another connection's commit, of any key, moves the version on and the overwrite is refused.
    other.set("unrelated", "x");
    EXPECT_NE(store.version(), version);
    EXPECT_FALSE(store.overwrite("k", bracket + 2, QByteArray(",c]"), *version));
    EXPECT_EQ(other.get("k"), start + QStringLiteral(",b]  "));
    EXPECT_TRUE(store.overwrite("k", bracket + 2, QByteArray(",c]"), *store.version()));
    EXPECT_EQ(other.get("k"), start + QStringLiteral(",b,c]"));
}

TEST_F(KeyValueStoreTest, OverwriteIsRefusedWhileAnotherProcessHoldsTheWriteLock)
{
    const QString file = QDir(m_dir.path()).filePath("local-storage.sqlite");
    KeyValueStore store(m_dir.path());
    store.set("k", "[1]  ");
    const auto version = store.version();
    ASSERT_TRUE(version.has_value());
    {
        RawConnection other(file);
        other.exec("BEGIN IMMEDIATE");
        EXPECT_FALSE(store.overwrite("k", 2, QByteArray(",2]"), *version));
        other.exec("ROLLBACK");
    }
    EXPECT_EQ(store.get("k"), QString("[1]  "));
    EXPECT_TRUE(store.overwrite("k", 2, QByteArray(",2]"), *version));
    EXPECT_EQ(store.get("k"), QString("[1,2]"));
}

TEST_F(KeyValueStoreTest, AnotherProgramsDatabaseIsLeftUntouched)
{
    const QString file = QDir(m_dir.path()).filePath("local-storage.sqlite");
    const std::vector<std::vector<const char*>> foreignFiles {
        {"CREATE TABLE kv (key TEXT, value TEXT)", "INSERT INTO kv VALUES ('k', 'theirs')"},
        {"CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)",
            "INSERT INTO notes VALUES (1, 'Dienstag')"},
    };
    for (const auto& statements : foreignFiles) {
        SCOPED_TRACE(statements.front());
        QFile::remove(file);
        {
            RawConnection other(file);
            for (const char* statement : statements)
                other.exec(statement);
        }
        const QByteArray before = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        {
            KeyValueStore store(m_dir.path());
            store.set("k", "ours");
            EXPECT_EQ(store.get("k"), QString("ours")) << "kept in memory for this run";
            store.set("k2", "v");
            EXPECT_EQ(store.get("k2"), QString("v"));
        }
        QFile after(file);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), before);
        EXPECT_FALSE(QFile::exists(file + "-wal"));
    }
}

#ifdef __linux__
using testing::UnprivilegedFiles;

TEST_F(KeyValueStoreTest, DatabaseInAReadOnlyDirectoryIsStillRead)
{
    const QString directory = QDir(m_dir.path()).filePath("data");
    {
        KeyValueStore store(directory);
        store.set("corvanta.last-device.v1", "bound");
    }
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), readOnly));
    ASSERT_TRUE(QFile::setPermissions(directory, readOnly));
    const QStringList before = QDir(directory).entryList(QDir::Files);
    {
        const UnprivilegedFiles unprivileged;
        KeyValueStore store(directory);
        EXPECT_EQ(store.get("corvanta.last-device.v1"), QString("bound"));
        store.set("k", "v");
        EXPECT_EQ(store.get("k"), QString("v")) << "kept in memory for this run";
    }
    EXPECT_EQ(QDir(directory).entryList(QDir::Files), before);
    QFile::setPermissions(directory, readOnly | QFile::WriteOwner);
    QFile::setPermissions(m_dir.path(), readOnly | QFile::WriteOwner);
}
#endif

TEST_F(KeyValueStoreTest, EnvironmentOverridesTheDataDirectory)
{
    qputenv(KeyValueStore::kDataDirEnvironment, m_dir.path().toUtf8());
    EXPECT_EQ(KeyValueStore::defaultDataDirectory(), m_dir.path());
    qunsetenv(KeyValueStore::kDataDirEnvironment);
    EXPECT_FALSE(KeyValueStore::defaultDataDirectory().isEmpty());
}

} // namespace
} // namespace corvanta
