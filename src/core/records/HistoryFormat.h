#pragma once

#include "training/ResultPresentation.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace corvanta {

/// `value` with one decimal, halves rounded up, as the stored figures of other platforms show them.
std::string fixedOneDecimal(double value);

/// A number in its shortest exact form: 0.5 as "0.5", 2.0 as "2".
std::string shortestNumberText(double value);

/// Length of one session in lists: seconds with one decimal and " s"; "--" unless a finite number of at
/// least 0.
std::string formatSessionLength(const std::optional<double>& durationMs);

/// Total training time: below 60000 ms in seconds, else minutes, one decimal with a trailing ".0"
/// removed, then " 秒" or " 分钟" (59999 ms gives "60 秒", 90000 ms "1.5 分钟").
std::string formatTotalTrainingTime(double totalMs);

/// Training time summed over sessions, wherever it is shown in whole minutes (the personal page, the
/// progress page and its report): "0 分钟" for none, "不足 1 分钟" for a few seconds, "25 分钟",
/// "1 小时", "1 小时 30 分钟".
std::string formatTrainingDuration(double totalMs);

/// The main result of a session: the presentation's first metric as label, blank, value, or
/// "详细指标不可解析" without a presentation or metric.
std::string formatMainResult(const std::optional<ResultPresentation>& presentation);

/// The item of a presentation section as the session summary shows it: label "：" value, then " · "
/// detail when there is one.
std::string formatPresentationItem(const PresentationItem& item);

/// The three lines of the summary's "当时活动范围" column, from a stored motion profile: the measured
/// range, the training range (angles with one decimal and "°", "--" when absent) and the training ratio
/// with the dead zones as stored.
std::vector<std::string> describeMotionProfile(const nlohmann::ordered_json& profile);

} // namespace corvanta
