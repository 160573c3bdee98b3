#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta {

/// A release's major.minor.patch version, ordered group by group.
struct ReleaseVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;

    auto operator<=>(const ReleaseVersion&) const = default;
};

/// Exactly three dot-separated groups, each "0" or digits without a leading zero and at most 2^53 - 1
/// (a value every JSON reader keeps exactly). Nothing for any other text, including surrounding blanks.
std::optional<ReleaseVersion> parseReleaseVersion(std::string_view text);

std::string formatReleaseVersion(const ReleaseVersion& version);

} // namespace corvanta
