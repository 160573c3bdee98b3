/*
 * Formats a ghost gap as text and reads the live session's progress in the same figure GhostRun
 * builds its progress from. liveGhostProgress finds the concrete game with dynamic_cast and
 * returns 0 for any other session type.
 */
#include "ghost/GhostGap.h"

#include "games/kart_racing/KartRacingGame.h"
#include "games/river_drift/RiverDriftGame.h"
#include "games/target_reach/TargetReachGame.h"
#include "games/trajectory_follow/TrajectoryFollowGame.h"
#include "progress/ProgressSummary.h"

#include <algorithm>
#include <cmath>

namespace corvanta {

std::string ghostGapText(const GhostGap& gap)
{
    const bool seconds = gap.unit == GhostGap::Unit::Seconds;
    const int decimals = seconds ? 1 : 0;
    // The absolute value is printed first; the sign only chooses the wording later.
    const std::string amount = fixedText(std::fabs(gap.value), decimals);
    // Comparing printed text rather than the number makes anything that rounds to zero read as
    // level. For example, 0.04 s prints as "0.0" and shows "与最佳持平".
    if (amount == fixedText(0.0, decimals))
        return "与最佳持平";
    // Targets is the remaining unit.
    const char* unit = seconds               ? " 秒"
        : gap.unit == GhostGap::Unit::Metres ? " 米"
        : gap.unit == GhostGap::Unit::Coins  ? " 枚金币"
                                             : " 个目标";
    return std::string(gap.value > 0.0 ? "领先最佳 " : "落后最佳 ") + amount + unit;
}

double liveGhostProgress(const GameSession& session)
{
    if (const auto* kart = dynamic_cast<const KartRacingGame*>(&session))
        return kart->kart().distance;
    if (const auto* river = dynamic_cast<const RiverDriftGame*>(&session))
        return river->world().collectedCoins();
    if (const auto* target = dynamic_cast<const TargetReachGame*>(&session)) {
        const auto& attempts = target->attempts();
        return static_cast<double>(std::count_if(
            attempts.begin(), attempts.end(), [](const auto& attempt) { return attempt.success; }));
    }
    if (const auto* trajectory = dynamic_cast<const TrajectoryFollowGame*>(&session)) {
        const TrajectoryConfig& config = trajectory->config();
        const auto& errors = trajectory->trackingErrors();
        // The count of tracking errors within tolerance, times the sample interval, gives
        // milliseconds in range. For example, 150 in-range samples at 20 ms give 3000 ms. The
        // interval is floored at 1, as in GhostRun::buildTrajectory.
        const auto inRange = std::count_if(errors.begin(), errors.end(),
            [&config](double error) { return error <= config.toleranceRadius; });
        return static_cast<double>(inRange) * std::max(1.0, config.metricSampleIntervalMs);
    }
    return 0.0;
}

} // namespace corvanta
