/*
 * Turns what a backup or a restore did into display lines, one sentence per fact, and joins the
 * names of stored values with the Chinese enumeration comma.
 */
#include "backup/BackupSummary.h"

namespace corvanta {

namespace {

// Puts "、" before every name but the first, e.g. {"A", "B", "C"} gives "A、B、C"; an empty list
// gives an empty string.
std::string joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const auto& name : names)
        text += (text.empty() ? "" : "、") + name;
    return text;
}

} // namespace

std::vector<std::string> backupSummaryLines(const BackupContents& contents)
{
    // The record line always comes first, including when the count is zero.
    std::vector<std::string> lines {"已备份 " + std::to_string(contents.records) + " 条训练记录（含回放）。"};
    lines.push_back(contents.storedValues.empty()
            ? std::string("本机没有其他需要备份的数据。")
            : "已备份本机数据：" + joined(contents.storedValues) + "。");
    return lines;
}

std::vector<std::string> restoreSummaryLines(const RestoreSummary& summary)
{
    std::vector<std::string> lines;
    // The kept-count clause reads as "no duplicate records" when nothing was kept.
    lines.push_back("恢复了 " + std::to_string(summary.recordsTaken) + " 条训练记录；"
        + (summary.recordsKept == 0
                ? std::string("没有重复的记录。")
                : "另有 " + std::to_string(summary.recordsKept) + " 条本机已有，保留本机的记录。"));
    if (!summary.valuesTaken.empty()) {
        lines.push_back("恢复了本机没有的数据：" + joined(summary.valuesTaken) + "。");
        // Services read these values when the application starts.
        lines.push_back("恢复的本机数据在重新启动科梵达后生效。");
    }
    // Each value line appears only when its list is non-empty, so a restore that touched no stored
    // values yields a single line.
    if (!summary.valuesKept.empty())
        lines.push_back("保留了本机已有的数据：" + joined(summary.valuesKept) + "。");
    return lines;
}

} // namespace corvanta
