/*
 * Builds the three leading fields of every game result through jsonNumber, so whole values are
 * stored as integers.
 */
#include "training/GameResult.h"

#include "training/JsonNumber.h"

#include <algorithm>

namespace corvanta {

GameResult makeGameResult(const SessionSnapshot& snapshot, double t, double durationMs)
{
    GameResult result = GameResult::object();
    result["startedAt"] = jsonNumber(snapshot.startedAt.value_or(t));
    result["endedAt"] = jsonNumber(snapshot.completedAt.value_or(t));
    // A negative duration is stored as 0.
    result["durationMs"] = jsonNumber(std::max(0.0, durationMs));
    return result;
}

} // namespace corvanta
