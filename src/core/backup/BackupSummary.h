#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace corvanta {

/// What a backup holds, told after writing it.
struct BackupContents {
    std::size_t records = 0;
    /// The names of the stored values it holds ("个人活动范围", …).
    std::vector<std::string> storedValues;
};

/// What a restore did: records are matched by id, stored values by key; what the store already had is
/// kept.
struct RestoreSummary {
    std::size_t recordsTaken = 0;
    std::size_t recordsKept = 0;
    std::vector<std::string> valuesTaken;
    std::vector<std::string> valuesKept;
};

/// One line per fact, the same in the tool's output and on the settings page.
[[nodiscard]] std::vector<std::string> backupSummaryLines(const BackupContents& contents);
[[nodiscard]] std::vector<std::string> restoreSummaryLines(const RestoreSummary& summary);

} // namespace corvanta
