/*
 * Normalizes version text for display and checks or orders version strings. formatDisplayVersion
 * trims whitespace, strips every leading v or V, swaps the product version for the display
 * version, and shortens a three-group all-digit version whose last group is "0" to its first two
 * groups; formatVersionLabel puts "V" before that result. splitDots keeps empty groups, so "1..2"
 * or a trailing dot fails the digit test in both the shortening rule and isDisplayVersion.
 * compareReleaseVersions leaves parsing and ordering to parseReleaseVersion.
 */
#include "updates/VersionFormat.h"

#include <algorithm>
#include <vector>

namespace corvanta {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> splitDots(std::string_view text)
{
    std::vector<std::string_view> groups;
    std::size_t start = 0;
    while (true) {
        const auto dot = text.find('.', start);
        groups.push_back(
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            return groups;
        start = dot + 1;
    }
}

bool allDigits(std::string_view group)
{
    return !group.empty() && std::all_of(group.begin(), group.end(), isDigit);
}

} // namespace

std::string formatDisplayVersion(std::string_view version)
{
    auto text = trim(version);
    while (!text.empty() && (text.front() == 'v' || text.front() == 'V'))
        text.remove_prefix(1);
    if (text == kProductVersion)
        return kDisplayVersion;
    const auto groups = splitDots(text);
    // For "1.2.0" the groups are "1", "2" and "0", so the kept prefix is 1 + 1 + 1 = 3 characters,
    // giving "1.2"; "1.2.00" stays whole because the last group must equal "0" exactly.
    if (groups.size() == 3 && std::all_of(groups.begin(), groups.end(), allDigits) && groups[2] == "0")
        return std::string(text.substr(0, groups[0].size() + 1 + groups[1].size()));
    return std::string(text);
}

std::string formatVersionLabel(std::string_view version)
{
    std::string label(1, 'V');
    label.append(formatDisplayVersion(version));
    return label;
}

bool isDisplayVersion(std::string_view text)
{
    const auto groups = splitDots(text);
    return (groups.size() == 2 || groups.size() == 3) && std::all_of(groups.begin(), groups.end(), allDigits);
}

std::optional<std::strong_ordering> compareReleaseVersions(std::string_view a, std::string_view b)
{
    const auto left = parseReleaseVersion(a);
    const auto right = parseReleaseVersion(b);
    if (!left || !right)
        return std::nullopt;
    return *left <=> *right;
}

} // namespace corvanta
