#pragma once

#include "progress/ProgressSummary.h"

#include <string>
#include <vector>

namespace corvanta {

/// The texts of the one-page progress report, ready to lay out. Everything a reader sees is decided
/// here, so the page drawing only places it.
struct ProgressReportText {
    struct RangeRow {
        std::string direction; ///< "向前" …
        std::string first; ///< "24.0°", or "--" without measurements
        std::string latest;
        std::string change; ///< "+3.5°", "0.0°" or "--"
    };
    struct TrendRow {
        std::string game;
        std::string metric;
        std::string first; ///< mean of the first week with a value
        std::string latest; ///< mean of the last week with a value
        int sessions = 0;
    };
    struct SessionRow {
        std::string when;
        std::string game;
        std::string minutes;
        std::string figures; ///< "成功率 85 % · 平均反应时间 312 ms"
    };

    std::string title;
    std::string period; ///< "2026-01-01 至 2026-12-13"
    std::string totals; ///< "训练 120 次 · 共 98 分钟 · 训练 40 天"
    std::vector<RangeRow> range;
    std::vector<TrendRow> trends;
    /// The newest sessions, newest first, at most `sessionRowLimit`.
    std::vector<SessionRow> sessions;
    /// Says how many more sessions the CSV holds; empty when all are listed.
    std::string sessionNote;
    std::string generated; ///< "生成于 2026-12-13 15:20"
};

/// `firstDay`..`lastDay` is the period the summary covers (inclusive, local days); `nowMs` the time of
/// writing.
[[nodiscard]] ProgressReportText progressReportText(const ProgressSummary& summary,
    const LocalCalendar& calendar, DayNumber firstDay, DayNumber lastDay, std::int64_t nowMs,
    std::size_t sessionRowLimit);

/// Every session of the summary, oldest first, one row each, as UTF-8 CSV with a byte-order mark (so
/// spreadsheet programs read the Chinese headings): date and time, game, minutes and the game's
/// headline figures by name. A figure a session lacks stays empty.
[[nodiscard]] std::string progressCsv(const ProgressSummary& summary, const LocalCalendar& calendar);

} // namespace corvanta
