/*
 * Turns a ProgressSummary into the texts of the one-page progress report and into a CSV of every
 * session. The report holds the period and totals, one row per direction comparing the first and
 * latest measured range, and one row per game metric with its first and latest weekly mean. It
 * also lists the newest sessions up to a limit. Game names, labels and number formats come from
 * the progress game catalogue, and local times from the LocalCalendar passed in. The CSV has one
 * column per catalogue metric, so every row has the same width whatever game it belongs to.
 */
#include "progress/ProgressReport.h"

#include "profile/RomDirection.h"
#include "records/CsvField.h"
#include "records/HistoryFormat.h"

#include <cmath>
#include <cstdio>

namespace corvanta {

namespace {

std::string degrees(double value)
{
    return fixedText(value, 1) + "°";
}

std::string gameNameOf(const std::string& gameId)
{
    const ProgressGame* game = findProgressGame(gameId);
    // A game id missing from the catalogue is shown as it stands; an empty one gets the
    // unknown-game label.
    return game != nullptr ? game->gameName : (gameId.empty() ? std::string("未知游戏") : gameId);
}

std::string figuresOf(const ProgressSession& session, const std::string& separator)
{
    const ProgressGame* game = findProgressGame(session.gameId);
    std::string text;
    // Without a catalogue entry there are no metric labels, so a session of an unknown game lists
    // no figures.
    if (game == nullptr)
        return text;
    // Follows the catalogue's metric order, not the map's order, and skips metrics the session has
    // no value for.
    for (const auto& metric : game->metrics) {
        const auto value = session.values.find(metric.key);
        if (value == session.values.end())
            continue;
        if (!text.empty())
            text += separator;
        text.append(metric.label).append(" ").append(formatMetric(metric, value->second));
    }
    return text;
}

std::string minutesOf(const ProgressSession& session)
{
    // A session without a duration shows "--"; e.g. 90000 ms becomes 1.5 minutes.
    return session.durationMs ? fixedText(*session.durationMs / 60000.0, 1) : std::string("--");
}

} // namespace

ProgressReportText progressReportText(const ProgressSummary& summary, const LocalCalendar& calendar,
    DayNumber firstDay, DayNumber lastDay, std::int64_t nowMs, std::size_t sessionRowLimit)
{
    ProgressReportText text;
    text.title = "科梵达 腕部训练进展报告";
    text.period = isoDateText(firstDay) + " 至 " + isoDateText(lastDay);
    // The summary's minutes are turned back into milliseconds for formatTrainingDuration.
    text.totals = "训练 " + std::to_string(summary.sessions.size()) + " 次 · 共 "
        + formatTrainingDuration(summary.totalMinutes * 60000.0) + " · 训练 "
        + std::to_string(summary.days.size()) + " 天";
    for (const RomDirection direction : kRomDirectionOrder) {
        ProgressReportText::RangeRow row {std::string(presentationOf(direction).label), "--", "--", "--"};
        // Compares the oldest and newest range entries; with a single entry, first and latest are
        // the same and the change is zero.
        if (!summary.range.empty()) {
            const double first = maxOf(summary.range.front().range, direction);
            const double latest = maxOf(summary.range.back().range, direction);
            row.first = degrees(first);
            row.latest = degrees(latest);
            const double change = latest - first;
            row.change = degrees(change);
            // Only changes of at least 0.05° get a plus sign, e.g. 3.46 gets one and 0.04 does
            // not.
            if (change >= 0.05)
                row.change.insert(0, "+");
        }
        text.range.push_back(std::move(row));
    }
    for (const auto& game : summary.games) {
        for (const auto& trend : game.metrics) {
            ProgressReportText::TrendRow row {
                game.gameName, trend.metric.label, "--", "--", game.sessionCount};
            // A metric without any week keeps "--" for first and latest but still shows the game's
            // session count.
            if (!trend.weeks.empty()) {
                row.first = formatMetric(trend.metric, trend.weeks.front().mean);
                row.latest = formatMetric(trend.metric, trend.weeks.back().mean);
            }
            text.trends.push_back(std::move(row));
        }
    }
    // Walks the sessions from the back, so the rows come out newest first, and stops once
    // sessionRowLimit rows are listed.
    for (auto session = summary.sessions.rbegin();
         session != summary.sessions.rend() && text.sessions.size() < sessionRowLimit; ++session) {
        text.sessions.push_back({calendar.dateTimeText(session->completedAt), gameNameOf(session->gameId),
            minutesOf(*session), figuresOf(*session, " · ")});
    }
    // The note appears only when the limit cut sessions off; e.g. 120 sessions with a limit of 20
    // says 20 are listed out of 120.
    if (summary.sessions.size() > text.sessions.size()) {
        text.sessionNote = "仅列出最近 " + std::to_string(text.sessions.size()) + " 次，全部 "
            + std::to_string(summary.sessions.size()) + " 次训练见同名 CSV 文件。";
    }
    text.generated = "生成于 " + calendar.dateTimeText(nowMs);
    return text;
}

std::string progressCsv(const ProgressSummary& summary, const LocalCalendar& calendar)
{
    std::string csv = "\xEF\xBB\xBF时间,游戏,时长（分钟）";
    // Records the column order while writing the headings, so each data row fills the same columns
    // in the same order.
    std::vector<std::pair<const ProgressGame*, const ProgressMetric*>> columns;
    for (const auto& game : progressGames()) {
        for (const auto& metric : game.metrics) {
            columns.emplace_back(&game, &metric);
            std::string heading = game.gameName;
            heading.append("·").append(metric.label);
            if (!metric.unit.empty())
                heading.append("（").append(metric.unit).append("）");
            csv.append(",").append(csvField(heading, true));
        }
    }
    csv += "\r\n";
    for (const auto& session : summary.sessions) {
        csv += calendar.dateTimeText(session.completedAt) + "," + csvField(gameNameOf(session.gameId), true)
            + "," + (session.durationMs ? fixedText(*session.durationMs / 60000.0, 2) : std::string());
        for (const auto& [game, metric] : columns) {
            csv += ",";
            const auto value = session.values.find(metric->key);
            // A value is written only under its own game's columns, so a metric key shared by two
            // games does not fill the other game's column.
            if (game->gameId == session.gameId && value != session.values.end())
                csv += fixedText(value->second, metric->decimals + 1);
        }
        csv += "\r\n";
    }
    return csv;
}

} // namespace corvanta
