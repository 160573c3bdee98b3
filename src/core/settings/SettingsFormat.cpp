/*
 * Builds the display texts of the settings page: angles with one decimal and a degree sign, one
 * line per directional range, the range card for a motion profile and the disclaimer footnote.
 * Angles that are not finite come back from formatFixed as "--" and are shown that way.
 */
#include "settings/SettingsFormat.h"

#include "training/TrainingFormat.h"

#include <cmath>

namespace corvanta {

std::string formatDegrees(double degrees)
{
    const std::string number = formatFixed(degrees, 1);
    // The "--" placeholder is passed on without the degree sign.
    return number == "--" ? number : number + "°";
}

std::string formatRangeLine(std::string_view prefix, const DirectionalRange& range)
{
    std::string line(prefix);
    line += "前 " + formatDegrees(range.forwardMax);
    line += " · 后 " + formatDegrees(range.backwardMax);
    line += " · 左 " + formatDegrees(range.leftMax);
    line += " · 右 " + formatDegrees(range.rightMax);
    return line;
}

RangeCardText rangeCardText(const MotionProfile& profile)
{
    RangeCardText text;
    // Without a measured range only the note and the button text are set; the three lines stay
    // empty and measured stays false.
    if (!profile.measuredRange) {
        text.note = "尚未完成个人活动范围测量。";
        text.buttonText = "开始个人活动范围测量";
        return text;
    }
    text.measured = true;
    text.measuredLine = formatRangeLine("实测活动范围：", *profile.measuredRange);
    text.activeLine = formatRangeLine("当前训练范围：", profile.activeRange);
    // The stored ratio as it is: a ratio above 1 is clamped only where the active range is scaled.
    text.ratioLine = "训练比例 " + formatFixed(profile.trainingRatio * 100.0, 0) + "% · 死区 "
        + formatDegrees(profile.horizontalDeadZone) + " / " + formatDegrees(profile.verticalDeadZone);
    text.buttonText = "重新测量个人活动范围";
    return text;
}

std::string disclaimerFootnote(std::string_view versionLabel, bool stagingChannel)
{
    std::string line = "科梵达 Corvanta · 免责声明与隐私 · ";
    line += versionLabel;
    // Only the staging channel appends the internal-build label.
    if (stagingChannel)
        line += " · 内部验证版";
    return line;
}

} // namespace corvanta
