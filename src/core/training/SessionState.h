#pragma once

#include <optional>
#include <string_view>

namespace corvanta {

/// States of a game session; their text forms are what hooks, pages and stored data use.
enum class SessionState { Idle, Countdown, Playing, Paused, Completed, Aborted };

/// "idle", "countdown", "playing", "paused", "completed" or "aborted".
std::string_view toString(SessionState state);

/// Inverse of toString(); nullopt for any other text.
std::optional<SessionState> sessionStateFromString(std::string_view text);

} // namespace corvanta
