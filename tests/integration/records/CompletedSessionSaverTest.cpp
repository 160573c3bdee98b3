/*
 * Drives CompletedSessionSaver against a real TrainingRecordStore, ReportService,
 * LastCompletedRecord and VirtualTime in a temporary directory. saver() wires fixed providers for
 * the motion profile, the device and the record id, so each saved field can be checked exactly. A
 * subclass points the store at a regular file so that saving fails.
 */
#include "records/CompletedSessionSaver.h"

#include "AwaitTask.h"
#include "records/LastCompletedRecord.h"
#include "records/ReportService.h"
#include "records/TrainingRecordStore.h"
#include "time/VirtualTime.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;

class CompletedSessionSaverTest : public ::testing::Test {
protected:
    /// A blocked store gets a regular file as its data directory, so opening its database fails.
    explicit CompletedSessionSaverTest(bool blocked = false)
        : m_store(storeDirectory(blocked))
    {
    }

    // Runs while m_store is being built; it works because m_dir is declared before m_store. When
    // blocked, it creates an empty file and returns that file's path as the data directory.
    QString storeDirectory(bool blocked)
    {
        if (!blocked)
            return m_dir.path();
        QFile file(m_dir.filePath(QStringLiteral("not-a-directory")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
    }

    CompletedSessionSaver saver(Json device = nullptr)
    {
        // The providers return a fixed motion profile with trainingRatio 0.8, the given device
        // through a coroutine, and the id "fixed-id".
        return CompletedSessionSaver({&m_store, &m_reports, &m_last, &m_time,
            [] {
                return Json {{"id", "default"}, {"trainingRatio", 0.8}};
            },
            [device]() -> QCoro::Task<Json> { co_return device; },
            [] { return QStringLiteral("fixed-id"); }});
    }

    CompletedSession session() const
    {
        return {"target-reach", "四方挥腕挑战", {{"durationMs", 24790}, {"successRate", 0.95}},
            Json {{"schemaVersion", 1}, {"durationMs", 24790}}, {{"targetCount", 20}}, std::nullopt};
    }

    QTemporaryDir m_dir;
    VirtualTime m_time;
    TrainingRecordStore m_store;
    ReportService m_reports {std::make_unique<ReportQueue>(m_dir.path()), QStringLiteral("0.1.3"), m_time};
    LastCompletedRecord m_last;
};

TEST_F(CompletedSessionSaverTest, StoresRemembersAndQueuesTheRecord)
{
    const Json device = {{"modelId", "qm-rt57"}, {"modelName", "QM-RT57"}, {"capabilityTags", {"wrist-2d"}}};
    auto save = saver(device);
    const Json record = testing::awaitTask(save.saveCompletedSession(session()));

    EXPECT_EQ(record["id"], "fixed-id");
    // completedAt comes from the virtual clock.
    EXPECT_EQ(record["completedAt"], m_time.nowMs());
    EXPECT_EQ(record["motionProfile"]["trainingRatio"], 0.8);
    EXPECT_EQ(record["device"], device);
    EXPECT_EQ(record["replay"]["durationMs"], 24790);
    const auto stored = testing::awaitTask(m_store.getById(QStringLiteral("fixed-id")));
    ASSERT_TRUE(stored.has_value());
    // Comparing dumps checks that the stored record keeps the saved record's key order as well as
    // its content.
    EXPECT_EQ(stored->dump(), record.dump());
    ASSERT_TRUE(m_last.record().has_value());
    EXPECT_EQ(*m_last.record(), record);

    // The report was started without waiting; the queue runs its jobs in order, so a refresh sees it.
    testing::awaitTask(m_reports.refreshPendingCount());
    EXPECT_EQ(m_reports.pendingCount(), 1);
}

TEST_F(CompletedSessionSaverTest, NewIdsAreDistinctUuids)
{
    const QString first = newRecordId();
    // 36 characters is a UUID's text form: 32 hex digits and four hyphens.
    EXPECT_EQ(first.size(), 36);
    EXPECT_NE(first, newRecordId());
}

class FailingSaverTest : public CompletedSessionSaverTest {
protected:
    FailingSaverTest()
        : CompletedSessionSaverTest(true)
    {
    }
};

TEST_F(FailingSaverTest, AFailedSaveIsNeitherRememberedNorReported)
{
    auto save = saver();
    // The store error reaches the caller, and the checks below show nothing was remembered or
    // queued for reporting.
    EXPECT_THROW(testing::awaitTask(save.saveCompletedSession(session())), RecordStoreError);
    EXPECT_FALSE(m_last.record().has_value());
    testing::awaitTask(m_reports.refreshPendingCount());
    EXPECT_EQ(m_reports.pendingCount(), 0);
}

} // namespace
} // namespace corvanta
