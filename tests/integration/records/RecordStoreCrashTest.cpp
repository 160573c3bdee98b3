/*
 * Kills the record-store crash helper two hundred times at random points, all over one shared data
 * directory, and collects every id it acknowledged as saved together with its sequence number.
 * Afterwards the database must pass SQLite's integrity check and must hold each acknowledged
 * record exactly as the helper built it. The fixed seed makes the kill points repeat from run to
 * run.
 */
#include "AwaitTask.h"
#include "CrashRecord.h"
#include "KillAfterAcknowledgements.h"
#include "SqliteIntegrity.h"
#include "records/TrainingRecordStore.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace corvanta {
namespace {

TEST(RecordStoreCrashTest, EveryAcknowledgedSaveSurvivesSigkill)
{
    constexpr int kKills = 200;
    QTemporaryDir dir;
    std::mt19937 random(20240611U);
    std::uniform_int_distribution<int> acksBeforeKill(0, 4);
    std::map<std::string, int> acknowledged;

    for (int kill = 0; kill < kKills; ++kill) {
        // Zero acknowledgements kills it while it starts or opens the database; more kill it in the
        // middle of a later save.
        const auto lines = testing::acknowledgedBeforeKill(QStringLiteral(CORVANTA_CRASH_HELPER),
            {dir.path(), QString::number(kill * 1000)}, acksBeforeKill(random));
        ASSERT_TRUE(lines);
        for (const QByteArray& line : *lines) {
            const auto parts = line.split(' ');
            // Only lines holding an id and a sequence count; the sequence lets the expected record
            // be rebuilt exactly below.
            if (parts.size() == 2)
                acknowledged[parts[0].toStdString()] = parts[1].toInt();
        }
    }

    TrainingRecordStore store(dir.path());
    EXPECT_EQ(testing::sqliteIntegrityCheck(store.filePath()), QStringLiteral("ok"));
    // At least one acknowledgement per kill on average, so most kills landed after the helper had
    // started saving.
    EXPECT_GE(acknowledged.size(), static_cast<std::size_t>(kKills));
    const auto records = testing::awaitTask(store.getAll());
    std::map<std::string, nlohmann::ordered_json> byId;
    for (const auto& value : records)
        byId[value["id"].get<std::string>()] = value;
    for (const auto& [id, sequence] : acknowledged) {
        const auto found = byId.find(id);
        ASSERT_NE(found, byId.end()) << "acknowledged record lost: " << id;
        EXPECT_EQ(found->second.dump(), testing::crashRecord(id, sequence).dump()) << id;
    }
}

} // namespace
} // namespace corvanta
