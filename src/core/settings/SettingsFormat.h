#pragma once

#include "profile/MotionProfile.h"

#include <string>
#include <string_view>

namespace corvanta {

/// The texts of the settings page's range card for one profile.
struct RangeCardText {
    bool measured = false;
    /// "实测活动范围：前 … · 后 … · 左 … · 右 …"; empty without a measured range.
    std::string measuredLine;
    /// The same form for the active range, "当前训练范围：…"; empty without a measured range.
    std::string activeLine;
    /// "训练比例 80% · 死区 0.5° / 0.5°"; empty without a measured range.
    std::string ratioLine;
    /// "尚未完成个人活动范围测量。" without a measured range, else empty.
    std::string note;
    std::string buttonText;
};

/// An angle with one decimal and "°"; "--" for a value that is not a finite number.
[[nodiscard]] std::string formatDegrees(double degrees);
/// `prefix` + "前 " + forward + " · 后 " + backward + " · 左 " + left + " · 右 " + right.
[[nodiscard]] std::string formatRangeLine(std::string_view prefix, const DirectionalRange& range);
[[nodiscard]] RangeCardText rangeCardText(const MotionProfile& profile);

/// The disclaimer's closing line: product, page, the version label and, on the staging channel, the
/// label of an internal build.
[[nodiscard]] std::string disclaimerFootnote(std::string_view versionLabel, bool stagingChannel);

} // namespace corvanta
