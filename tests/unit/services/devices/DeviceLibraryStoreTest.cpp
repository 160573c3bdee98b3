/*
 * Checks that DeviceLibraryStore reads its device list from KeyValueStore once per instance,
 * treats unreadable stored text as an empty list without touching it, and rewrites the whole list
 * under one key after each upsert, rename or remove. Each test builds fresh library instances over
 * the same store to see what was persisted, and uses VirtualTime so bind times come from a
 * controlled clock.
 */
#include "devices/DeviceLibraryStore.h"

#include "devices/BuiltinDeviceCatalog.h"
#include "storage/KeyValueStore.h"
#include "time/VirtualTime.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvanta {
namespace {

// The single key under which the whole device list is stored as JSON text.
const QString kKey = QString::fromLatin1(DeviceLibraryStore::kStorageKey);

class DeviceLibraryStoreTest : public ::testing::Test {
protected:
    DeviceLibraryStoreTest()
        : m_store(m_dir.path())
    {
    }

    // Declared before m_store so the temporary directory exists when the store is built on its
    // path; members are constructed in declaration order.
    QTemporaryDir m_dir;
    KeyValueStore m_store;
    VirtualTime m_time;
    DeviceCatalogSnapshot m_catalog = builtinDeviceCatalog();
};

TEST_F(DeviceLibraryStoreTest, UnreadableStoredTextLoadsEmptyAndIsReplacedOnlyByTheNextWrite)
{
    // Broken JSON, a lone object instead of a list, and a list of numbers: each must load as an
    // empty but loaded library.
    for (const char* stored : {"{oops", "{\"deviceId\":\"a\"}", "[1,2]"}) {
        m_store.set(kKey, QString::fromUtf8(stored));
        DeviceLibraryStore library(m_store, m_time);
        library.load();
        EXPECT_TRUE(library.loaded());
        EXPECT_TRUE(library.items().empty()) << stored;
        EXPECT_EQ(m_store.get(kKey), QString::fromUtf8(stored)) << "loading alone rewrites nothing";
    }
}

TEST_F(DeviceLibraryStoreTest, LoadsOnceAndWritesTheWholeListOnEveryChange)
{
    // The second entry lacks the other fields, so only device "a" survives the load.
    m_store.set(kKey,
        QStringLiteral(R"([{"deviceId":"a","name":"QM-RT57","alias":"旧手环","modelId":"","boundAt":1},)"
                       R"({"deviceId":"broken","name":"x"}])"));
    DeviceLibraryStore library(m_store, m_time);
    int changes = 0;
    QObject::connect(&library, &DeviceLibraryStore::changed, [&changes] { ++changes; });
    library.load();
    ASSERT_EQ(library.items().size(), 1U);
    // Later loads read nothing: the library in memory is the truth for the run.
    m_store.set(kKey, QStringLiteral("[]"));
    library.load();
    EXPECT_EQ(library.items().size(), 1U);

    // Advancing the clock makes the bind time of "b", checked below, come from the moved virtual
    // time.
    m_time.advance(std::chrono::milliseconds(500));
    library.upsertFromConnection({"b", std::string("BB"), "QM-RT57-B"}, &m_catalog.deviceModels[0], true);
    library.rename(QStringLiteral("b"), QStringLiteral(" 书房 "));
    library.rename(QStringLiteral("missing"), QStringLiteral("x"));
    // Two loads, the upsert and two renames together yield exactly three changed signals.
    EXPECT_EQ(changes, 3);

    DeviceLibraryStore reread(m_store, m_time);
    reread.load();
    ASSERT_EQ(reread.items().size(), 2U);
    EXPECT_EQ(reread.items()[0].alias, "旧手环");
    // Entry "a" was stored without an active flag and reads back inactive; the new connection "b"
    // is active and its alias comes back with the surrounding spaces trimmed.
    EXPECT_FALSE(reread.items()[0].active);
    EXPECT_EQ(reread.items()[1].alias, "书房");
    EXPECT_TRUE(reread.items()[1].active);
    EXPECT_EQ(reread.items()[1].boundAt, static_cast<double>(m_time.nowMs()));
    // The first write replaced the stored text with the in-memory list, so the broken entry is
    // gone from storage.
    EXPECT_FALSE(m_store.get(kKey)->contains(QStringLiteral("broken")));

    // Removal is persisted at once, as a fresh library over the same store shows.
    library.remove(QStringLiteral("a"));
    DeviceLibraryStore afterRemove(m_store, m_time);
    afterRemove.load();
    ASSERT_EQ(afterRemove.items().size(), 1U);
    EXPECT_EQ(afterRemove.items()[0].deviceId, "b");
}

} // namespace
} // namespace corvanta
