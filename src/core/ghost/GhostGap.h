#pragma once

#include <string>

namespace corvanta {

class GameSession;

/// How the live run stands against the ghost at one moment; a positive value is ahead.
struct GhostGap {
    enum class Unit { Seconds, Metres, Coins, Targets };
    double value = 0.0;
    Unit unit = Unit::Seconds;

    friend bool operator==(const GhostGap&, const GhostGap&) = default;
};

/// "领先最佳 1.3 秒", "落后最佳 2 枚金币", or "与最佳持平" when the value shows as zero.
[[nodiscard]] std::string ghostGapText(const GhostGap& gap);

/// The live session's progress in the figure GhostRun::progressAt() gives for the same game: kart
/// distance, coins collected, targets reached, milliseconds in range; 0 for another game.
[[nodiscard]] double liveGhostProgress(const GameSession& session);

} // namespace corvanta
