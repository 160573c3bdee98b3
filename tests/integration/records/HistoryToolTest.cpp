#include "HistoryTool.h"

#include "records/RecordDatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

namespace corvanta {
namespace {

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

ToolRun history(const QStringList& arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = HistoryTool::run(arguments, out, err);
    return {status, out.str(), err.str()};
}

TEST(HistoryToolTest, SeedsPlayedSessionsThenListsShowsAndExportsThem)
{
    QTemporaryDir dir;
    ASSERT_EQ(history({"--data-dir", dir.path(), "seed", "--count", "12", "--days", "3"}).status, 0);

    const ToolRun json = history({"--data-dir", dir.path(), "export", "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const auto records = nlohmann::ordered_json::parse(json.out);
    ASSERT_EQ(records.size(), 12U);
    for (const auto& record : records) {
        EXPECT_EQ(record["gameId"], "target-reach");
        EXPECT_EQ(record["result"]["totalTargets"], 20);
        // Played, not written by hand: the replay holds the session's samples and its target events.
        EXPECT_GT(record["replay"]["samples"].size(), 100U);
        EXPECT_FALSE(record["replay"]["events"].empty());
    }
    EXPECT_GE(records[0]["completedAt"].get<double>(), records[11]["completedAt"].get<double>());

    const ToolRun csv
        = history({"--data-dir", dir.path(), "export", "--format", "csv", "--game", "target-reach"});
    ASSERT_EQ(csv.status, 0);
    EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 13);
    EXPECT_TRUE(csv.out.starts_with("completedAt,gameId,gameName,recordId,startedAt,endedAt,durationMs"));
    EXPECT_EQ(history({"--data-dir", dir.path(), "export", "--format", "csv", "--game", "kart-racing"}).out,
        "completedAt,gameId,gameName,recordId\n");

    const std::string id = records[3]["id"];
    const ToolRun shown = history({"--data-dir", dir.path(), "show", QString::fromStdString(id)});
    ASSERT_EQ(shown.status, 0);
    EXPECT_EQ(nlohmann::ordered_json::parse(shown.out), records[3]);
    EXPECT_EQ(history({"--data-dir", dir.path(), "list"}).out.find(id) != std::string::npos, true);
}

TEST(HistoryToolTest, MissingOrForeignDatabaseExitsWithOne)
{
    QTemporaryDir dir;
    const ToolRun missing = history({"--data-dir", dir.path(), "list"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no training history database"), std::string::npos);
    EXPECT_FALSE(QFile::exists(dir.filePath(QString::fromLatin1(RecordDatabase::kFileName))));

    QFile file(dir.filePath(QString::fromLatin1(RecordDatabase::kFileName)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("definitely not sqlite");
    file.close();
    const ToolRun foreign = history({"--data-dir", dir.path(), "export", "--format", "csv"});
    EXPECT_EQ(foreign.status, 1);
    EXPECT_NE(foreign.err.find("file is not a database"), std::string::npos);
    EXPECT_EQ(history({"--data-dir", dir.path(), "export", "--format", "xml"}).status, 2);
}

TEST(HistoryToolTest, CsvKeepsFormulaLikeTextsInert)
{
    QTemporaryDir dir;
    {
        RecordDatabase database(
            dir.filePath(QString::fromLatin1(RecordDatabase::kFileName)), RecordDatabase::Access::ReadWrite);
        const nlohmann::ordered_json record = {{"schemaVersion", 2}, {"id", "x"}, {"gameId", "g"},
            {"gameName", "=HYPERLINK(\"http://example.invalid\",\"a,b\")"}, {"completedAt", 1700000000000},
            {"result", {{"durationMs", 1000}}}};
        ASSERT_TRUE(std::holds_alternative<RecordDone>(database.save(record)));
    }
    const ToolRun csv = history({"--data-dir", dir.path(), "export", "--format", "csv"});
    EXPECT_NE(csv.out.find(R"x(,"'=HYPERLINK(""http://example.invalid"",""a,b"")",)x"), std::string::npos)
        << csv.out;
}

} // namespace
} // namespace corvanta
