#include "storage/KeyValueStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

TEST_F(KeyValueStoreTest, FileThatIsNotADatabaseFailsSoftly)
{
    QFile file(QDir(m_dir.path()).filePath("local-storage.sqlite"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();

    KeyValueStore store(m_dir.path());
    EXPECT_NO_THROW(store.set("k", "v"));
    EXPECT_EQ(store.get("k"), std::nullopt);
    EXPECT_NO_THROW(store.remove("k"));
}

TEST_F(KeyValueStoreTest, DirectoryThatIsAFileFailsSoftly)
{
    const QString notADirectory = QDir(m_dir.path()).filePath("plain-file");
    QFile file(notADirectory);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    KeyValueStore store(notADirectory);
    EXPECT_NO_THROW(store.set("k", "v"));
    EXPECT_EQ(store.get("k"), std::nullopt);
}

TEST_F(KeyValueStoreTest, EnvironmentOverridesTheDataDirectory)
{
    qputenv(KeyValueStore::kDataDirEnvironment, m_dir.path().toUtf8());
    EXPECT_EQ(KeyValueStore::defaultDataDirectory(), m_dir.path());
    qunsetenv(KeyValueStore::kDataDirEnvironment);
    EXPECT_FALSE(KeyValueStore::defaultDataDirectory().isEmpty());
}

} // namespace
} // namespace corvanta
