#pragma once

#include "replay/ReplayRecord.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>

namespace corvanta {

/// Deepest level (counted from 0 at the payload) at which a record or list is still copied.
inline constexpr int kMaxPayloadDepth = 16;

/// Most samples a replay keeps: an hour of input at the 25 Hz recording rate, far above any session.
inline constexpr std::size_t kMaxReplaySamples = 90000;
/// Most events a replay keeps; sessions announce a few hundred.
inline constexpr std::size_t kMaxReplayEvents = 20000;

/// A JSON-safe deep copy of a stored value, or nullopt ("nothing").
///
/// An ordered_json cannot hold cycles, functions or class instances, so the "nothing" cases are: NaN and
/// infinite numbers (only code can build them; the parser never yields them), binary and discarded
/// values, and records or lists deeper than kMaxPayloadDepth. Nothing inside a list removes the element
/// (the list shrinks); nothing inside a record leaves the field out. Null, texts, booleans and finite
/// numbers are kept; scalars are not limited by depth.
std::optional<nlohmann::ordered_json> sanitizeValue(const nlohmann::ordered_json& value, int depth = 0);

/// The `gameConfig` of a stored training record as replay players receive it: sanitizeValue() of the
/// field, null when the record lacks it or nothing of it survives. Stored records come from files and
/// storage with unbounded nesting, so the field is never copied as it is (a copy recurses per level).
nlohmann::ordered_json sanitizeGameConfig(const nlohmann::ordered_json& record);

/// A well-formed replay from any stored value. Malformed parts become empty or 0; samples and events
/// keep their stored order. Only the first kMaxReplaySamples well-formed samples and kMaxReplayEvents
/// well-formed events are kept, so a stored record cannot make playback and drawing arbitrarily costly. See
/// ReplayRecord for the stored shape.
ReplayRecord sanitizeReplay(const nlohmann::ordered_json& value);

} // namespace corvanta
