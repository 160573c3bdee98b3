#pragma once

#include "training/SessionClock.h"

#include <nlohmann/json.hpp>

namespace corvanta {

/// A game's result as handed to GameHooks::onCompleted and stored in a training record.
///
/// Every game starts with `startedAt`, `endedAt` and `durationMs` and appends its own statistics. The
/// report builder keeps only top-level numbers, texts and nulls, so figures that matter for reporting
/// stay at the top level.
using GameResult = nlohmann::ordered_json;

/// The three common leading fields: `startedAt` and `endedAt` from the snapshot, falling back to the
/// completion instant `t` when the snapshot has none, and `durationMs` never negative.
GameResult makeGameResult(const SessionSnapshot& snapshot, double t, double durationMs);

} // namespace corvanta
