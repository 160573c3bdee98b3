/*
 * Exercises the local report queue, which keeps pending reports as one JSON list under a single
 * key of the key-value store, and the report service that wraps a transport. Each test gets a
 * fresh temporary directory and a virtual clock, and reads the stored list back through
 * readReportQueue to check what was written. The cases cover counting and appending, corrupt
 * stored text, back-to-back submissions, another writer changing the value, the spare room kept
 * after the list, and a transport whose calls throw.
 */
#include "records/ReportService.h"

#include "AwaitTask.h"
#include "records/ReportQueue.h"
#include "records/ReportQueueFormat.h"
#include "storage/KeyValueStore.h"
#include "time/VirtualTime.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;

// Returns the stored list as the queue format reads it, or an empty array when the key has never
// been written.
Json storedQueue(const QString& dir)
{
    KeyValueStore store(dir);
    const auto text = store.get(QString::fromLatin1(ReportQueue::kStorageKey));
    return text ? readReportQueue(text->toStdString()) : Json::array();
}

// A finished session record; its result holds durationMs and an attempts array, and only
// durationMs turns up in the report's statistics below.
Json sessionRecord(const char* id)
{
    return {{"schemaVersion", 2}, {"id", id}, {"gameId", "target-reach"}, {"gameName", "四方挥腕挑战"},
        {"completedAt", 1700000000000}, {"result", {{"durationMs", 61234}, {"attempts", Json::array()}}},
        {"device", nullptr}};
}

class ReportServiceTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    VirtualTime m_time;

    // Writes raw text under the queue's key without going through the queue, so a test can plant
    // any content.
    void storeQueueText(const QString& text)
    {
        KeyValueStore(m_dir.path()).set(QString::fromLatin1(ReportQueue::kStorageKey), text);
    }
};

TEST_F(ReportServiceTest, CountsStoredReportsAndAppendsNewOnes)
{
    storeQueueText(QStringLiteral(R"([{"recordId":"1"},{"recordId":"2"},{"recordId":"3"}])"));
    ReportQueue queue(m_dir.path());
    EXPECT_EQ(queue.kind(), QStringLiteral("local"));
    EXPECT_EQ(testing::awaitTask(queue.pendingCount()), 3);
    // A local queue sends nothing, so a flush reports zero sent and the three reports stay pending
    // for the service below.
    EXPECT_EQ(testing::awaitTask(queue.flush()), 0);

    ReportService service(std::make_unique<ReportQueue>(m_dir.path()), QStringLiteral("0.1.3"), m_time);
    // The service's count stays at zero until initialize has read the stored queue.
    EXPECT_EQ(service.pendingCount(), 0);
    testing::awaitTask(service.initialize());
    EXPECT_EQ(service.pendingCount(), 3);
    testing::awaitTask(service.report(sessionRecord("r-4")));
    EXPECT_EQ(service.pendingCount(), 4);

    const Json stored = storedQueue(m_dir.path());
    ASSERT_EQ(stored.size(), 4U);
    EXPECT_EQ(stored[0]["recordId"], "1");
    EXPECT_EQ(stored[3]["recordId"], "r-4");
    EXPECT_EQ(stored[3]["clientVersion"], "0.1.3");
    EXPECT_EQ(stored[3]["uploadedAt"], m_time.nowMs());
    // The service wraps the record with its recordId, the client version, the virtual clock's
    // time, and statistics that keep durationMs but drop the attempts list.
    EXPECT_EQ(stored[3]["statistics"].dump(), R"({"durationMs":61234})");
}

TEST_F(ReportServiceTest, ACorruptQueueReadsEmptyAndIsReplacedByTheNextReport)
{
    // A single object, a truncated list and a bare string each read as an empty queue, and the
    // next report replaces the stored text with a one-element list.
    for (const auto* text : {R"({"recordId": "1"})", "[{\"recordId\":", "\"text\""}) {
        storeQueueText(QString::fromUtf8(text));
        ReportService service(std::make_unique<ReportQueue>(m_dir.path()), QStringLiteral("0.1.3"), m_time);
        testing::awaitTask(service.refreshPendingCount());
        EXPECT_EQ(service.pendingCount(), 0) << text;
        testing::awaitTask(service.report(sessionRecord("fresh")));
        EXPECT_EQ(service.pendingCount(), 1) << text;
        EXPECT_EQ(storedQueue(m_dir.path()).size(), 1U) << text;
    }
}

TEST_F(ReportServiceTest, NoReportIsLostWhenReportsFollowEachOtherOrTheStoredQueueChangesInBetween)
{
    ReportQueue queue(m_dir.path());
    // Submitted back to back without waiting, as sessions saved in quick succession are.
    std::vector<QCoro::Task<ReportSubmission>> pending;
    for (int i = 0; i < 20; ++i)
        pending.push_back(queue.submit({{"recordId", std::string("quick-").append(std::to_string(i))}}));
    for (auto& submission : pending)
        EXPECT_TRUE(testing::awaitTask(std::move(submission)).accepted);
    EXPECT_EQ(storedQueue(m_dir.path()).size(), 20U);

    // Another instance over the same directory rewrites the value between two submissions: the queue
    // goes on from what is stored now, not from what it wrote last.
    Json replaced = storedQueue(m_dir.path());
    replaced.erase(replaced.begin());
    storeQueueText(QString::fromStdString(writeReportQueue(replaced)));
    // The queue counts 19 from the rewritten value, and the next submission reports a length of
    // 20.
    EXPECT_EQ(testing::awaitTask(queue.pendingCount()), 19);
    const auto submission = testing::awaitTask(queue.submit({{"recordId", "after"}}));
    EXPECT_EQ(submission.queueLength, 20);

    const Json stored = storedQueue(m_dir.path());
    ASSERT_EQ(stored.size(), 20U);
    // quick-0, which the other writer erased, stays gone, and the remaining reports keep their
    // order.
    EXPECT_EQ(stored.front()["recordId"], "quick-1");
    EXPECT_EQ(stored[18]["recordId"], "quick-19");
    EXPECT_EQ(stored.back()["recordId"], "after");
}

TEST_F(ReportServiceTest, ReportsAreWrittenIntoTheRoomAfterTheListWhichKeepsItsLength)
{
    storeQueueText(QStringLiteral(R"([{"recordId":"1"}])"));
    ReportQueue queue(m_dir.path());
    const auto storedText = [this] {
        return KeyValueStore(m_dir.path()).get(QString::fromLatin1(ReportQueue::kStorageKey)).value();
    };
    // Everything up to the last closing bracket is the JSON list; whatever follows it is the room
    // left for later reports.
    const auto listPart
        = [](const QString& text) { return text.left(text.lastIndexOf(QLatin1Char(']')) + 1); };

    // The first report rewrites the list and leaves room after it; the next ones fill that room.
    testing::awaitTask(queue.submit({{"recordId", "2"}}));
    const QString first = storedText();
    EXPECT_EQ(listPart(first), QStringLiteral(R"([{"recordId":"1"},{"recordId":"2"}])"));
    // At least 16 KiB of room follows the list, and it is only whitespace, so the value still
    // parses.
    EXPECT_GE(first.size() - listPart(first).size(), 16 * 1024);
    EXPECT_TRUE(first.mid(listPart(first).size()).trimmed().isEmpty());
    testing::awaitTask(queue.submit({{"recordId", "3"}}));
    const QString second = storedText();
    // The stored length stays the same: the third report went into the room, so the value was not
    // written at a new size.
    EXPECT_EQ(second.size(), first.size());
    EXPECT_EQ(listPart(second), QStringLiteral(R"([{"recordId":"1"},{"recordId":"2"},{"recordId":"3"}])"));
    EXPECT_EQ(storedQueue(m_dir.path()).size(), 3U);

    // Reports bigger than the room left: the list is written whole again, with new room.
    const std::string big(12 * 1024, 'x');
    // Three 12 KiB reports do not fit the remaining room, so the whole list is written again with
    // fresh room and the value grows.
    for (int i = 0; i < 3; ++i)
        testing::awaitTask(queue.submit({{"recordId", "big"}, {"note", big}}));
    const QString third = storedText();
    EXPECT_GT(third.size(), first.size());
    const Json stored = storedQueue(m_dir.path());
    ASSERT_EQ(stored.size(), 6U);
    EXPECT_EQ(stored[2]["recordId"], "3");
    EXPECT_EQ(stored[5]["note"], big);
    // The list part equals writeReportQueue applied to the contents, which is what a full rewrite
    // produces.
    EXPECT_EQ(listPart(third).toStdString(), writeReportQueue(stored));
}

TEST_F(ReportServiceTest, TwoQueuesOverOneDirectoryTakingTurnsLoseNoReport)
{
    ReportQueue first(m_dir.path());
    ReportQueue second(m_dir.path());
    for (int i = 0; i < 12; ++i) {
        // Every third submission goes through the second queue; the lengths 1 to 12 show that each
        // queue reads the stored list again before it appends.
        ReportQueue& queue = i % 3 == 0 ? second : first;
        const auto answer = testing::awaitTask(queue.submit({{"recordId", std::to_string(i)}}));
        EXPECT_EQ(answer.queueLength, i + 1);
    }
    const Json stored = storedQueue(m_dir.path());
    ASSERT_EQ(stored.size(), 12U);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(stored[static_cast<std::size_t>(i)]["recordId"], std::to_string(i));
    EXPECT_EQ(testing::awaitTask(first.pendingCount()), 12);
    EXPECT_EQ(testing::awaitTask(second.pendingCount()), 12);
}

// A transport whose submit and pendingCount always throw and whose flush reports zero, used to
// check that the service absorbs both failures.
class FailingTransport : public ReportTransport {
public:
    QString kind() const override { return QStringLiteral("failing"); }
    QCoro::Task<ReportSubmission> submit(nlohmann::ordered_json) override
    {
        throw std::runtime_error("offline");
        // Never reached, but co_return makes this a coroutine, so the exception travels through
        // the task to whoever awaits it instead of escaping the call itself.
        co_return {};
    }
    QCoro::Task<int> pendingCount() override
    {
        throw std::runtime_error("offline");
        // Never reached; it makes this a coroutine like submit above.
        co_return 0;
    }
    QCoro::Task<int> flush() override { co_return 0; }
};

TEST_F(ReportServiceTest, FailuresAreLoggedAndSwallowed)
{
    ReportService service(std::make_unique<FailingTransport>(), QStringLiteral("0.1.3"), m_time);
    EXPECT_NO_THROW(testing::awaitTask(service.report(sessionRecord("r"))));
    EXPECT_NO_THROW(testing::awaitTask(service.refreshPendingCount()));
    // The failed refresh leaves the count at its initial zero.
    EXPECT_EQ(service.pendingCount(), 0);
}

} // namespace
} // namespace corvanta
