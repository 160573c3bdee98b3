/*
 * Parses and prints "major.minor.patch" versions; parseReleaseVersion splits on dots and
 * parseGroup checks each number, so the text accepted is exactly what formatReleaseVersion writes.
 */
#include "updates/ReleaseVersion.h"

#include <array>

namespace corvanta {

namespace {

constexpr std::uint64_t kMaxSafeInteger = (std::uint64_t {1} << 53U) - 1;

std::optional<std::uint64_t> parseGroup(std::string_view group)
{
    // At most 16 digits keeps the loop within 64 bits; "" and "01" are refused.
    if (group.empty() || (group.size() > 1 && group.front() == '0') || group.size() > 16)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char digit : group) {
        if (digit < '0' || digit > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(digit - '0');
    }
    // 9007199254740992 has 16 digits, so it passes the length check but is refused here.
    if (value > kMaxSafeInteger)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<ReleaseVersion> parseReleaseVersion(std::string_view text)
{
    std::array<std::uint64_t, 3> groups {};
    std::size_t start = 0;
    for (std::size_t index = 0; index < groups.size(); ++index) {
        const auto end = index + 1 < groups.size() ? text.find('.', start) : text.size();
        if (end == std::string_view::npos)
            return std::nullopt;
        const auto group = parseGroup(text.substr(start, end - start));
        if (!group)
            return std::nullopt;
        groups[index] = *group;
        start = end + 1;
    }
    return ReleaseVersion {groups[0], groups[1], groups[2]};
}

std::string formatReleaseVersion(const ReleaseVersion& version)
{
    return std::to_string(version.major) + '.' + std::to_string(version.minor) + '.'
        + std::to_string(version.patch);
}

} // namespace corvanta
