/*
 * Maps each SessionState to its lower-case name and back through one shared table, so toString and
 * sessionStateFromString stay exact inverses for the six listed states.
 */
#include "training/SessionState.h"

#include <array>
#include <utility>

namespace corvanta {

namespace {

constexpr std::array<std::pair<SessionState, std::string_view>, 6> kNames {{
    {SessionState::Idle, "idle"},
    {SessionState::Countdown, "countdown"},
    {SessionState::Playing, "playing"},
    {SessionState::Paused, "paused"},
    {SessionState::Completed, "completed"},
    {SessionState::Aborted, "aborted"},
}};

} // namespace

std::string_view toString(SessionState state)
{
    for (const auto& [value, name] : kNames) {
        if (value == state) {
            return name;
        }
    }
    // Reached only for a value outside the table's six entries, such as an integer cast to
    // SessionState.
    return "idle";
}

std::optional<SessionState> sessionStateFromString(std::string_view text)
{
    for (const auto& [value, name] : kNames) {
        if (name == text) {
            return value;
        }
    }
    // Matching is exact and case-sensitive, so "Idle" or " idle" gives nullopt.
    return std::nullopt;
}

} // namespace corvanta
