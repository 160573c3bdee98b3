/*
 * Drives the history command-line tool in-process through HistoryTool::run and checks each
 * subcommand against a fresh temporary data directory, capturing the exit status and both output
 * streams. Each test seeds the database, or writes it directly, before running the subcommands
 * that read it, and seeding plays real sessions. The checks cover the JSON and CSV exports, show
 * and list, the PDF report with its companion CSV, usage and failure exit codes with their
 * messages, and the quoting of formula-like text in CSV cells.
 */
#include "HistoryTool.h"

#include "records/RecordDatabase.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

namespace corvanta {
namespace {

// One run's exit status together with everything the tool wrote to its output and error streams,
// kept as strings so tests can search or parse them.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Runs the tool with in-memory streams instead of the process's standard streams, so several runs
// in one test never mix their output.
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
    // Twelve seeded sessions spread over three days; every later step reads them back from the
    // same directory.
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
    // The export lists newest first: the first record's completion time is no earlier than the
    // twelfth record's.
    EXPECT_GE(records[0]["completedAt"].get<double>(), records[11]["completedAt"].get<double>());

    const ToolRun csv
        = history({"--data-dir", dir.path(), "export", "--format", "csv", "--game", "target-reach"});
    ASSERT_EQ(csv.status, 0);
    // Thirteen line breaks: the header line plus one line for each of the twelve sessions.
    EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 13);
    EXPECT_TRUE(csv.out.starts_with("completedAt,gameId,gameName,recordId,startedAt,endedAt,durationMs"));
    // A game with no sessions yields only a header, and that header stops after the four leading
    // columns that begin the header checked above.
    EXPECT_EQ(history({"--data-dir", dir.path(), "export", "--format", "csv", "--game", "kart-racing"}).out,
        "completedAt,gameId,gameName,recordId\n");

    // show prints a record that parses equal to the exported one, so both read the same stored
    // data; list must mention the same id.
    const std::string id = records[3]["id"];
    const ToolRun shown = history({"--data-dir", dir.path(), "show", QString::fromStdString(id)});
    ASSERT_EQ(shown.status, 0);
    EXPECT_EQ(nlohmann::ordered_json::parse(shown.out), records[3]);
    EXPECT_EQ(history({"--data-dir", dir.path(), "list"}).out.find(id) != std::string::npos, true);
}

TEST(HistoryToolTest, ReportWritesASelectableChinesePdfAndTheSessionsAsCsv)
{
    QTemporaryDir dir;
    ASSERT_EQ(
        history({"--data-dir", dir.path(), "seed", "--count", "8", "--days", "20", "--all-games"}).status, 0);
    const QString pdf = dir.filePath(QStringLiteral("进展.pdf"));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // The window reaches thirty days back, so every session seeded within the last twenty days
    // falls inside it.
    const QString from = QDate::currentDate().addDays(-30).toString(Qt::ISODate);
    const ToolRun run
        = history({"--data-dir", dir.path(), "report", "--from", from, "--to", today, "--out", pdf});
    ASSERT_EQ(run.status, 0) << run.err;

    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // Text drawn as text in an embedded font (a font file stream), not as outlines: a reader can select it.
    EXPECT_TRUE(bytes.contains("/FontFile2"));
    EXPECT_TRUE(bytes.contains("/ToUnicode"));
    // Exactly one page object, counted under either line ending that can follow the type name.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), 1);

    // The CSV is written beside the PDF under the same base name with a .csv suffix.
    QFile csv(dir.filePath(QStringLiteral("进展.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray csvBytes = csv.readAll();
    // The byte-order mark lets spreadsheet programs read the Chinese headings.
    EXPECT_TRUE(csvBytes.startsWith("\xEF\xBB\xBF"));
    const QString table = QString::fromUtf8(csvBytes);
    EXPECT_TRUE(table.contains(QStringLiteral("时间,游戏,时长（分钟）")));
    // Nine CRLF line ends: the heading row plus one row for each of the eight seeded sessions.
    EXPECT_EQ(table.count(QStringLiteral("\r\n")), 9);
    for (const char* game : {"四方挥腕挑战", "8字轨迹跟随", "欢乐卡丁车", "森林溪谷漂流"})
        EXPECT_TRUE(table.contains(QString::fromUtf8(game))) << game;
}

TEST(HistoryToolTest, ReportRefusesBadDatesAndUnwritablePaths)
{
    QTemporaryDir dir;
    // One seeded session, so the report reaches its argument checks instead of failing on a
    // missing database.
    ASSERT_EQ(history({"--data-dir", dir.path(), "seed", "--count", "1"}).status, 0);
    const QString out = dir.filePath(QStringLiteral("r.pdf"));
    // Each set is a usage error: an impossible date, a range ending before it starts, a missing
    // --to, and a missing --out.
    const QStringList usage[] = {
        {"--data-dir", dir.path(), "report", "--from", "2026-02-30", "--to", "2026-03-01", "--out", out},
        {"--data-dir", dir.path(), "report", "--from", "2026-03-02", "--to", "2026-03-01", "--out", out},
        {"--data-dir", dir.path(), "report", "--from", "2026-03-01", "--out", out},
        {"--data-dir", dir.path(), "report", "--from", "2026-03-01", "--to", "2026-03-01"},
    };
    for (const auto& arguments : usage) {
        const ToolRun run = history(arguments);
        EXPECT_EQ(run.status, HistoryTool::kExitUsage) << arguments.join(' ').toStdString();
        // A refused report never leaves a file at the output path.
        EXPECT_FALSE(QFile::exists(out));
    }
    EXPECT_NE(history(usage[0]).err.find("--from needs a date as YYYY-MM-DD"), std::string::npos);
    // A reversed range is reported with the same message as a missing bound.
    EXPECT_NE(history(usage[1]).err.find("report needs --from and --to"), std::string::npos);

    // The parent directory does not exist, so the arguments are valid and the failure happens at
    // run time: a different exit code, and a message that names the path.
    const QString missing = dir.filePath(QStringLiteral("no-such-dir/r.pdf"));
    const ToolRun run = history(
        {"--data-dir", dir.path(), "report", "--from", "2026-01-01", "--to", "2026-12-31", "--out", missing});
    EXPECT_EQ(run.status, HistoryTool::kExitFailure);
    EXPECT_NE(run.err.find("无法写入报告文件"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("no-such-dir/r.pdf"), std::string::npos) << run.err;
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(HistoryToolTest, MissingOrForeignDatabaseExitsWithOne)
{
    QTemporaryDir dir;
    const ToolRun missing = history({"--data-dir", dir.path(), "list"});
    // Listing a directory with no database fails with status 1 and does not create the database
    // file along the way.
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("no training history database"), std::string::npos);
    EXPECT_FALSE(QFile::exists(dir.filePath(QString::fromLatin1(RecordDatabase::kFileName))));

    QFile file(dir.filePath(QString::fromLatin1(RecordDatabase::kFileName)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A file with the database's name that SQLite cannot open gives the Chinese open failure
    // instead of a crash or a fresh database.
    file.write("definitely not sqlite");
    file.close();
    const ToolRun foreign = history({"--data-dir", dir.path(), "export", "--format", "csv"});
    EXPECT_EQ(foreign.status, 1);
    EXPECT_NE(foreign.err.find("无法打开训练历史数据库。"), std::string::npos) << foreign.err;
    // An unknown export format still gives usage status 2 here, where the database is unreadable,
    // so arguments are checked before the file is opened.
    EXPECT_EQ(history({"--data-dir", dir.path(), "export", "--format", "xml"}).status, 2);
}

TEST(HistoryToolTest, CsvKeepsFormulaLikeTextsInert)
{
    QTemporaryDir dir;
    {
        // The database is written directly and closed at the end of this block, before the tool
        // opens the same file.
        RecordDatabase database(
            dir.filePath(QString::fromLatin1(RecordDatabase::kFileName)), RecordDatabase::Access::ReadWrite);
        const nlohmann::ordered_json record = {{"schemaVersion", 2}, {"id", "x"}, {"gameId", "g"},
            {"gameName", "=HYPERLINK(\"http://example.invalid\",\"a,b\")"}, {"completedAt", 1700000000000},
            {"result", {{"durationMs", 1000}}}};
        ASSERT_TRUE(std::holds_alternative<RecordDone>(database.save(record)));
    }
    const ToolRun csv = history({"--data-dir", dir.path(), "export", "--format", "csv"});
    // The cell begins with an apostrophe so a spreadsheet treats it as text, its double quotes are
    // doubled, and the comma inside keeps the whole field in quotes.
    EXPECT_NE(csv.out.find(R"x(,"'=HYPERLINK(""http://example.invalid"",""a,b"")",)x"), std::string::npos)
        << csv.out;
}

} // namespace
} // namespace corvanta
