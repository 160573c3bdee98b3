/*
 * Implements the corvanta-history command line. parse turns the arguments into a Request, and
 * HistoryTool::run dispatches on its command. seed, backup and restore go ahead whether or not the
 * record database exists; list, show, export and report need the database file and open it
 * read-only. list, show and export write to standard output or to the --out file, and report
 * writes the PDF named by --out. Every failure is one "corvanta-history:" line on the error stream
 * with a failure status.
 */
#include "HistoryTool.h"

#include "BackupCommands.h"
#include "SessionSeeder.h"
#include "cli/StandardOptions.h"
#include "games/BuiltinGames.h"
#include "profile/MotionProfileRepository.h"
#include "records/CompletedSessionSaver.h"
#include "records/CsvField.h"
#include "records/RecordDatabase.h"
#include "records/RecordGrouping.h"
#include "records/ReportPayload.h"
#include "records/SystemCalendar.h"
#include "scene/progress/ProgressReportPdf.h"
#include "storage/KeyValueStore.h"
#include "training/JsonNumber.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace corvanta {

namespace {

using Json = nlohmann::ordered_json;

/// The sessions table of the one-page report; the CSV beside it lists all of them.
constexpr std::size_t kReportSessionRows = 10;

// Handed to answerStandardOption and printed after every command-line error.
constexpr const char* kUsage
    = "Usage: corvanta-history --data-dir DIR list\n"
      "  or:  corvanta-history --data-dir DIR show ID\n"
      "  or:  corvanta-history --data-dir DIR export --format json|csv [--game ID] [--out FILE]\n"
      "  or:  corvanta-history --data-dir DIR seed --count N [--days D] [--all-games]\n"
      "  or:  corvanta-history --data-dir DIR report --from YYYY-MM-DD --to YYYY-MM-DD --out FILE.pdf\n"
      "  or:  corvanta-history --data-dir DIR backup --out FILE\n"
      "  or:  corvanta-history --data-dir DIR restore FILE\n"
      "Lists, shows and exports the training sessions stored in the data directory DIR, seeds it with\n"
      "sample sessions, and writes a one-page PDF training report.\n"
      "backup writes every session with its replay and the user's stored data (never sign-in tokens)\n"
      "into one checked file; restore verifies such a file completely and merges it into DIR, keeping\n"
      "every session and value DIR already has.\n";

// Holds every option of every command; parse fills the ones given, then checks which ones the
// command needs.
struct Request {
    QString dataDir;
    QString command;
    /// The record id of show, the backup file of restore.
    QString operand;
    QString format;
    QString game;
    QString outPath;
    // Stays 0 until --count is given, so seed without --count is refused.
    int count = 0;
    // The default span for seed: sessions fall within the last 30 days.
    int days = 30;
    bool allGames = false;
    // Day numbers from parseIsoDate. Only report uses them, and it first checks that both flags
    // were given, since 0 cannot mark an unset date.
    DayNumber from = 0;
    DayNumber to = 0;
};

// Options may come in any order, mixed with the positional words, and a repeated option keeps its
// last value. The first positional word is the command; show and restore take exactly one more.
// The checks then run in a fixed order with the command name last, so an unknown command with
// extra words is reported as unexpected arguments.
std::optional<Request> parse(const QStringList& arguments, std::string& problem)
{
    Request request;
    // Moves the caller's index past the value, so the loop never reads a value as an option.
    const auto valueAfter = [&arguments, &problem](qsizetype& index) -> std::optional<QString> {
        if (index + 1 >= arguments.size()) {
            problem = "missing value for " + arguments.at(index).toStdString();
            return std::nullopt;
        }
        return arguments.at(++index);
    };
    QStringList positional;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        std::optional<QString> value;
        // These eight options take a value. A missing value ends parsing, with problem already set
        // by valueAfter.
        if (argument == QStringLiteral("--data-dir") || argument == QStringLiteral("--format")
            || argument == QStringLiteral("--game") || argument == QStringLiteral("--out")
            || argument == QStringLiteral("--count") || argument == QStringLiteral("--days")
            || argument == QStringLiteral("--from") || argument == QStringLiteral("--to")) {
            value = valueAfter(i);
            if (!value)
                return std::nullopt;
        } else if (argument == QStringLiteral("--all-games")) {
            request.allGames = true;
            continue;
        } else if (argument.startsWith(QStringLiteral("--"))) {
            problem = "unknown option " + argument.toStdString();
            return std::nullopt;
        } else {
            positional.push_back(argument);
            continue;
        }
        // Stays true for options with no number to convert; toInt clears it for input such as
        // "--count 12x".
        bool ok = true;
        if (argument == QStringLiteral("--data-dir"))
            request.dataDir = *value;
        else if (argument == QStringLiteral("--format"))
            request.format = *value;
        else if (argument == QStringLiteral("--game"))
            request.game = *value;
        else if (argument == QStringLiteral("--out"))
            request.outPath = *value;
        else if (argument == QStringLiteral("--count"))
            request.count = value->toInt(&ok);
        else if (argument == QStringLiteral("--from") || argument == QStringLiteral("--to")) {
            if (!parseIsoDate(
                    value->toStdString(), argument == QStringLiteral("--from") ? request.from : request.to)) {
                problem = argument.toStdString() + " needs a date as YYYY-MM-DD";
                return std::nullopt;
            }
        } else
            request.days = value->toInt(&ok);
        if (!ok) {
            problem = argument.toStdString() + " needs a whole number";
            return std::nullopt;
        }
    }
    if (request.dataDir.isEmpty() || positional.isEmpty()) {
        problem = "a data directory and a command are required";
        return std::nullopt;
    }
    request.command = positional.takeFirst();
    const bool needsOperand
        = request.command == QStringLiteral("show") || request.command == QStringLiteral("restore");
    if (needsOperand && positional.size() == 1)
        request.operand = positional.takeFirst();
    // "show a b" leaves two words after the command, so no operand is taken and the leftovers are
    // refused. "show" alone is refused because its operand is empty.
    if (!positional.isEmpty() || (needsOperand && request.operand.isEmpty())) {
        problem = "unexpected arguments for " + request.command.toStdString();
        return std::nullopt;
    }
    if (request.command == QStringLiteral("export") && request.format != QStringLiteral("json")
        && request.format != QStringLiteral("csv")) {
        problem = "export needs --format json or csv";
        return std::nullopt;
    }
    if (request.command == QStringLiteral("seed") && (request.count <= 0 || request.days <= 0)) {
        problem = "seed needs --count N and --days D above 0";
        return std::nullopt;
    }
    // from and to start at 0, so whether they were given is checked in the raw arguments.
    if (request.command == QStringLiteral("report")
        && (!arguments.contains(QStringLiteral("--from")) || !arguments.contains(QStringLiteral("--to"))
            || request.outPath.isEmpty() || request.from > request.to)) {
        problem = "report needs --from and --to (from not after to) and --out FILE.pdf";
        return std::nullopt;
    }
    if (request.command == QStringLiteral("backup") && request.outPath.isEmpty()) {
        problem = "backup needs --out FILE";
        return std::nullopt;
    }
    const QStringList commands
        = {QStringLiteral("list"), QStringLiteral("show"), QStringLiteral("export"), QStringLiteral("seed"),
            QStringLiteral("report"), QStringLiteral("backup"), QStringLiteral("restore")};
    if (!commands.contains(request.command)) {
        problem = "unknown command " + request.command.toStdString();
        return std::nullopt;
    }
    return request;
}

// Shows "--" for a missing or non-positive time; otherwise the milliseconds since the epoch are
// formatted as yyyy-MM-dd HH:mm:ss in the local time zone.
std::string localTime(const std::optional<double>& ms)
{
    if (!ms || *ms <= 0.0)
        return "--";
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(*ms))
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        .toStdString();
}

// Returns empty when the field is absent or not a string, so a missing gameId reads the same as an
// empty one.
std::string textOf(const Json& record, const char* name)
{
    const Json* field = findField(record, name);
    return field != nullptr && field->is_string() ? field->get<std::string>() : std::string();
}

// Always returns kExitFailure, so callers can return its result directly.
int failWith(std::ostream& err, const std::string& message)
{
    err << "corvanta-history: " << message << '\n';
    return HistoryTool::kExitFailure;
}

// Writes one tab-separated line per record: id, completion time, game id, game name (empty when
// unknown) and duration in seconds.
int list(RecordDatabase& database, std::ostream& out, std::ostream& err)
{
    auto rows = database.listOverview();
    if (auto* failed = std::get_if<RecordFailure>(&rows))
        return failWith(err, failed->message.toStdString());
    for (const auto& row : std::get<std::vector<RecordOverview>>(rows)) {
        // std::to_string prints six decimals, so 12500 ms shows as 12.500000; a missing duration
        // shows "--".
        out << row.id << '\t' << localTime(row.completedAt) << '\t' << row.gameId << '\t'
            << row.gameName.value_or("") << '\t'
            << (row.durationMs ? std::to_string(*row.durationMs / 1000.0) : "--") << '\n';
    }
    return HistoryTool::kExitOk;
}

// A database failure and an unknown id both end with the failure status.
int show(RecordDatabase& database, const QString& id, std::ostream& out, std::ostream& err)
{
    auto found = database.getById(id.toStdString());
    if (auto* failed = std::get_if<RecordFailure>(&found))
        return failWith(err, failed->message.toStdString());
    const auto& record = std::get<std::optional<Json>>(found);
    if (!record)
        return failWith(err, "no training record with id " + id.toStdString());
    // The record is indented by two spaces, non-ASCII text is kept as it is, and invalid UTF-8 is
    // replaced instead of throwing, so a damaged record still prints.
    out << record->dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    return HistoryTool::kExitOk;
}

// JSON streams each matching record, replays included, into one array. CSV needs the full column
// set before its header, so it reads the records twice.
int exportRecords(RecordDatabase& database, const Request& request, std::ostream& out, std::ostream& err)
{
    const std::string game = request.game.toStdString();
    // Without --game every record matches; otherwise only records whose gameId is exactly that
    // text.
    const auto wanted
        = [&game](const Json& record) { return game.empty() || textOf(record, "gameId") == game; };
    if (request.format == QStringLiteral("json")) {
        bool first = true;
        out << '[';
        auto done = database.forEach(true, [&](const Json& record) {
            if (!wanted(record))
                return;
            // The separator comes before each record, so two records give "[", newline, A, ",",
            // newline, B, newline, "]", and no records give "[]".
            out << (first ? "\n" : ",\n") << storedJsonText(record);
            first = false;
        });
        // The array is closed even when forEach failed part way, before that failure is reported.
        out << (first ? "]\n" : "\n]\n");
        if (auto* failed = std::get_if<RecordFailure>(&done))
            return failWith(err, failed->message.toStdString());
        return HistoryTool::kExitOk;
    }
    // Two passes without replays: the numeric result fields of all sessions become the columns.
    std::vector<std::string> fields;
    // First pass: the numeric keys of every matching result object become the extra columns, in
    // the order they are first seen.
    auto scanned = database.forEach(false, [&](const Json& record) {
        const Json* result = findField(record, "result");
        if (!wanted(record) || result == nullptr || !result->is_object())
            return;
        for (const auto& [key, value] : result->items()) {
            if (value.is_number() && std::find(fields.begin(), fields.end(), key) == fields.end())
                fields.push_back(key);
        }
    });
    if (auto* failed = std::get_if<RecordFailure>(&scanned))
        return failWith(err, failed->message.toStdString());
    out << "completedAt,gameId,gameName,recordId";
    for (const auto& field : fields)
        out << ',' << csvField(field, true);
    out << '\n';
    // Second pass: the four fixed cells, then one cell per collected key.
    auto written = database.forEach(false, [&](const Json& record) {
        if (!wanted(record))
            return;
        out << csvField(localTime(finiteField(record, "completedAt")), false) << ','
            << csvField(textOf(record, "gameId"), true) << ',' << csvField(textOf(record, "gameName"), true)
            << ',' << csvField(textOf(record, "id"), true);
        const Json* result = findField(record, "result");
        for (const auto& field : fields) {
            // A cell is left empty when this session's result lacks the key or finiteField yields
            // no number for it.
            const auto number = result != nullptr ? finiteField(*result, field.c_str()) : std::nullopt;
            out << ',' << (number ? jsonNumber(*number).dump() : std::string());
        }
        out << '\n';
    });
    if (auto* failed = std::get_if<RecordFailure>(&written))
        return failWith(err, failed->message.toStdString());
    return HistoryTool::kExitOk;
}

/// A measurement every two weeks over the span, the range widening from about 18° to 28°, as a person
/// who trains regularly would see it.
void seedRangeHistory(const QString& dataDir, std::int64_t now, double span, std::mt19937& random)
{
    KeyValueStore store(dataDir);
    MotionProfileRepository repository(store);
    std::normal_distribution<double> spread(0.0, 1.2);
    constexpr double kFortnightMs = 14.0 * 24.0 * 3600.0 * 1000.0;
    // Steps from the oldest age to the newest a fortnight at a time: with --days 30 the ages are
    // 30, 16 and 2 days, giving three measurements.
    for (double age = span; age >= 0.0; age -= kFortnightMs) {
        // Rises in a straight line from 0 at the start of the span toward 10 at now; for those
        // three ages it is 0, about 4.7 and about 9.3 degrees.
        const double gain = 10.0 * (1.0 - age / span);
        // The noise has a standard deviation of 1.2 degrees, and no angle goes below 5.
        const auto angle = [&](double base) { return std::max(5.0, base + gain + spread(random)); };
        repository.appendRangeHistory(
            {now - static_cast<std::int64_t>(age), {angle(18.0), angle(19.5), angle(16.0), angle(17.0)}});
    }
}

// Writes request.count generated sessions into the database file, spread at random over the last
// request.days days and saved oldest first.
int seed(const Request& request, const QString& file, std::ostream& out, std::ostream& err)
{
    RecordDatabase database(file, RecordDatabase::Access::ReadWrite);
    const auto now = QDateTime::currentMSecsSinceEpoch();
    const auto span = static_cast<double>(request.days) * 24.0 * 3600.0 * 1000.0;
    // Seeded from the current time, so each run produces different sessions.
    std::mt19937 random(static_cast<std::uint32_t>(now));
    std::uniform_real_distribution<double> age(0.0, span);
    std::vector<std::int64_t> times;
    for (int i = 0; i < request.count; ++i)
        times.push_back(now - static_cast<std::int64_t>(age(random)));
    // Sorted ascending so that sessions are generated and saved in time order.
    std::sort(times.begin(), times.end());

    // The seeder takes its own seed from this generator, so it follows the same run.
    SessionSeeder seeder(static_cast<std::uint32_t>(random()));
    const auto games = builtinGameDefinitions();
    std::normal_distribution<double> spread(0.0, 0.08);
    const auto play = [&](std::size_t i) {
        const std::string id = newRecordId().toStdString();
        if (!request.allGames)
            return seeder.playSession(id, times[i]);
        // Skill grows over the seeded span, so every game's trend shows progress.
        const double progress = 1.0 - static_cast<double>(now - times[i]) / span;
        // progress is 0 for a session made span ago and 1 for one made now. A session 15 of 30
        // days old gets 0.5, so skill is 0.3 + 0.6 × 0.5 = 0.6 before noise with standard
        // deviation 0.08. Games are taken in turn by index.
        return seeder.playGuided(
            *games[i % games.size()], id, times[i], 0.3 + 0.6 * progress + spread(random));
    };
    // Only --all-games also writes the range history, and it does so before any session is saved.
    if (request.allGames)
        seedRangeHistory(request.dataDir, now, span, random);
    // Saving in batches bounds memory: 450 sessions are saved as batches of 200, 200 and 50.
    constexpr std::size_t kBatch = 200;
    std::vector<Json> batch;
    for (std::size_t i = 0; i < times.size(); ++i) {
        batch.push_back(play(i));
        // Saves each full batch and the last partial one. A failed save stops seeding, and batches
        // saved earlier are not undone here.
        if (batch.size() == kBatch || i + 1 == times.size()) {
            auto saved = database.saveAll(batch);
            if (auto* failed = std::get_if<RecordFailure>(&saved))
                return failWith(err, failed->message.toStdString());
            batch.clear();
        }
    }
    out << "seeded " << request.count << " sessions into " << file.toStdString() << '\n';
    return HistoryTool::kExitOk;
}

// Summarises all sessions and the stored range history over the --from..--to days. It writes the
// result as a PDF through ProgressReportPdf, with kReportSessionRows as the size of the sessions
// table.
int report(RecordDatabase& database, const Request& request, std::ostream& out, std::ostream& err)
{
    auto sessions = database.listProgress();
    if (auto* failed = std::get_if<RecordFailure>(&sessions))
        return failWith(err, failed->message.toStdString());
    std::vector<RangeMeasurement> range;
    // The range history lives in the key-value store; a data directory without one has no history, and
    // the store is not created just to find that out.
    if (QFileInfo::exists(QDir(request.dataDir).filePath(QString::fromLatin1(KeyValueStore::kFileName)))) {
        KeyValueStore store(request.dataDir);
        range = MotionProfileRepository(store).loadRangeHistory();
    }
    // One system calendar serves the summary, the text and the PDF, so their day boundaries agree.
    const LocalCalendar calendar = systemCalendar();
    const ProgressSummary summary
        = summarizeProgress(std::move(std::get<std::vector<ProgressSession>>(sessions)), range, calendar,
            {request.from, request.to});
    const auto text = progressReportText(
        summary, calendar, request.from, request.to, QDateTime::currentMSecsSinceEpoch(), kReportSessionRows);
    // write returns a problem text on failure and nothing on success.
    if (const auto problem = ProgressReportPdf::write(request.outPath, summary, text, calendar))
        return failWith(err, problem->toStdString());
    out << "wrote " << request.outPath.toStdString() << " and "
        << ProgressReportPdf::csvPathFor(request.outPath).toStdString() << " (" << summary.sessions.size()
        << " sessions)\n";
    return HistoryTool::kExitOk;
}

} // namespace

// Answers standard options first, then parses. A usage error prints the usage and returns
// kExitUsage, which differs from the commands' failure status.
int HistoryTool::run(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    if (!arguments.isEmpty()) {
        if (const auto answered
            = answerStandardOption("corvanta-history", arguments.front().toStdString(), kUsage, out))
            return *answered;
    }
    std::string problem;
    const auto request = parse(arguments, problem);
    if (!request) {
        err << "corvanta-history: " << problem << '\n' << kUsage;
        return kExitUsage;
    }
    // The record database path inside --data-dir. seed uses it directly, and the later commands
    // use it after the existence check.
    const QString file = QDir(request->dataDir).filePath(QString::fromLatin1(RecordDatabase::kFileName));
    // seed, backup and restore are dispatched before the existence check, so they also work on a
    // data directory without a record database.
    if (request->command == QStringLiteral("seed"))
        return seed(*request, file, out, err);
    if (request->command == QStringLiteral("backup"))
        return backupCommand(request->dataDir, request->outPath, out, err);
    if (request->command == QStringLiteral("restore"))
        return restoreCommand(request->dataDir, request->operand, out, err);
    if (!QFileInfo::exists(file))
        return failWith(err, "no training history database at " + file.toStdString());
    // Opened with ReadOnly access; a failure to open is reported together with the file path.
    RecordDatabase database(file, RecordDatabase::Access::ReadOnly);
    if (auto opened = database.open(); auto* failed = std::get_if<RecordFailure>(&opened))
        return failWith(err, failed->message.toStdString() + " (" + file.toStdString() + ")");

    if (request->command == QStringLiteral("report"))
        return report(database, *request, out, err);

    std::ofstream outFile;
    std::ostream* target = &out;
    if (!request->outPath.isEmpty()) {
        // The file is truncated and opened in binary mode, so the CSV and JSON bytes go out
        // unchanged.
        outFile.open(request->outPath.toStdString(), std::ios::binary | std::ios::trunc);
        if (!outFile)
            return failWith(err, "cannot write " + request->outPath.toStdString());
        target = &outFile;
    }
    int status = kExitOk;
    if (request->command == QStringLiteral("list"))
        status = list(database, *target, err);
    else if (request->command == QStringLiteral("show"))
        status = show(database, request->operand, *target, err);
    else
        status = exportRecords(database, *request, *target, err);
    // Closing flushes the buffer, so a write failure that shows up only there still gives the
    // failure status, even when the command itself succeeded.
    if (outFile.is_open()) {
        outFile.close();
        if (!outFile)
            return failWith(err, "cannot write " + request->outPath.toStdString());
    }
    return status;
}

} // namespace corvanta
