#include "CrashRecord.h"
#include "KillAfterAcknowledgements.h"
#include "SqliteIntegrity.h"
#include "records/ReportQueue.h"
#include "storage/KeyValueStore.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

namespace corvanta {
namespace {

// Reports are written into the room after the stored list, and the list is rewritten whole when the room
// runs out: a kill at any moment of either leaves every acknowledged report in a list that still reads.
TEST(ReportQueueCrashTest, EveryAcknowledgedReportSurvivesSigkill)
{
    constexpr int kKills = 100;
    QTemporaryDir dir;
    std::mt19937 random(20240612U);
    std::uniform_int_distribution<int> acksBeforeKill(0, 6);
    std::set<int> acknowledged;

    for (int kill = 0; kill < kKills; ++kill) {
        // Zero acknowledgements kills it while it starts or reads the stored list; more kill it in the
        // middle of a later submission.
        const auto lines = testing::acknowledgedBeforeKill(QStringLiteral(CORVANTA_QUEUE_CRASH_HELPER),
            {dir.path(), QString::number(kill * 1000)}, acksBeforeKill(random));
        ASSERT_TRUE(lines);
        for (const QByteArray& line : *lines)
            acknowledged.insert(line.toInt());
    }

    EXPECT_EQ(testing::sqliteIntegrityCheck(
                  QDir(dir.path()).filePath(QString::fromLatin1(KeyValueStore::kFileName))),
        QStringLiteral("ok"));
    EXPECT_GE(acknowledged.size(), static_cast<std::size_t>(kKills));
    const auto text = KeyValueStore(dir.path()).get(QString::fromLatin1(ReportQueue::kStorageKey));
    ASSERT_TRUE(text.has_value());
    // The stored value is one JSON list (whitespace may follow it), read strictly.
    const auto stored = nlohmann::ordered_json::parse(text->toStdString(), nullptr, false);
    ASSERT_TRUE(stored.is_array()) << text->left(200).toStdString();
    std::set<int> found;
    int previous = -1;
    for (const auto& report : stored) {
        const int sequence = report.value("sequence", -1);
        EXPECT_GT(sequence, previous) << "reports out of order or twice";
        previous = sequence;
        EXPECT_EQ(report.dump(), testing::crashReport(sequence).dump());
        found.insert(sequence);
    }
    for (const int sequence : acknowledged)
        EXPECT_TRUE(found.contains(sequence)) << "acknowledged report lost: " << sequence;
}

} // namespace
} // namespace corvanta
