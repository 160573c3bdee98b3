/*
 * Validates the Android channel's update manifest: parseAndroidUpdateManifest caps the body size
 * and parses JSON without exceptions, then readManifest checks each required field in turn and
 * stops at the first one that breaks its rule. The helpers give the field rules: positive safe
 * integers for the version code and package size, an HTTPS address and 64 hex digits for the
 * package, and a calendar-checked ISO 8601 text for the publish time. Fields the reader does not
 * know are ignored, and every failure becomes one of three AndroidManifestError values that do not
 * name the field.
 */
#include "updates/AndroidUpdateManifest.h"

#include "updates/VersionFormat.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace corvanta {

namespace {

using Json = nlohmann::json;

// 2^53 - 1, the largest integer below which every integer is exact in a double, so a value up to
// it converts to int64 without loss.
constexpr double kMaxSafeInteger = 9007199254740991.0;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// Reads `count` digits at `pos` as a number; nothing when they are not all digits.
std::optional<int> digitsAt(std::string_view text, std::size_t pos, std::size_t count)
{
    // This bound also guards every fixed-index read in the date and time checks: a text too short
    // for its field gives nothing.
    if (pos + count > text.size())
        return std::nullopt;
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (!isDigit(text[i]))
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not; the caller has already kept month
    // within 1..12, which the table index needs.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

bool isTimeZone(std::string_view zone)
{
    if (zone.empty() || zone == "Z" || zone == "z")
        return true;
    if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':')
        return false;
    const auto hours = digitsAt(zone, 1, 2);
    const auto minutes = digitsAt(zone, 4, 2);
    return hours && minutes && *hours <= 23 && *minutes <= 59;
}

bool isTimeText(std::string_view time)
{
    const auto hours = digitsAt(time, 0, 2);
    const auto minutes = digitsAt(time, 3, 2);
    if (!hours || !minutes || time[2] != ':' || *hours > 23 || *minutes > 59)
        return false;
    std::size_t pos = 5;
    // Seconds are optional and a fraction is looked for only after them, so "08:30:00.5Z" passes
    // while "08:30.5Z" fails because ".5Z" is not a zone.
    if (pos < time.size() && time[pos] == ':') {
        const auto seconds = digitsAt(time, pos + 1, 2);
        if (!seconds || *seconds > 59)
            return false;
        pos += 3;
        if (pos < time.size() && time[pos] == '.') {
            const auto start = ++pos;
            while (pos < time.size() && isDigit(time[pos]))
                ++pos;
            if (pos == start)
                return false;
        }
    }
    return isTimeZone(time.substr(pos));
}

const Json* field(const Json& object, const char* name)
{
    const auto found = object.find(name);
    // The pointer is into `object` and lives only as long as that JSON value; callers copy what
    // they keep before returning.
    return found == object.end() ? nullptr : &*found;
}

std::optional<std::int64_t> positiveSafeInteger(const Json* value)
{
    if (value == nullptr || !value->is_number())
        return std::nullopt;
    // Any JSON number is read as a double, so 3.0 counts as 3 while 3.5, 0 and negatives are
    // refused.
    const double number = value->get<double>();
    if (!isPositiveSafeInteger(number))
        return std::nullopt;
    return static_cast<std::int64_t>(number);
}

const std::string* text(const Json* value)
{
    return value != nullptr && value->is_string() ? value->get_ptr<const std::string*>() : nullptr;
}

std::optional<AndroidUpdateManifest::Apk> readApk(const Json* value)
{
    if (value == nullptr || !value->is_object())
        return std::nullopt;
    const auto* url = text(field(*value, "url"));
    const auto* sha256 = text(field(*value, "sha256"));
    const auto size = positiveSafeInteger(field(*value, "size"));
    if (url == nullptr || !isCredentialFreeHttpsUrl(*url) || sha256 == nullptr || sha256->size() != 64
        || !std::all_of(sha256->begin(), sha256->end(), isHexDigit) || !size)
        return std::nullopt;
    AndroidUpdateManifest::Apk apk {*url, *sha256, *size};
    // The digest may arrive in either case and is stored in lower case, so equal digests compare
    // equal.
    std::transform(apk.sha256.begin(), apk.sha256.end(), apk.sha256.begin(), lower);
    return apk;
}

std::optional<AndroidUpdateManifest> readManifest(const Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    const auto* schema = field(json, "schemaVersion");
    // Compared as a double, so 1 and 1.0 both pass; the struct's schemaVersion keeps its default
    // of 1 and is not copied.
    if (schema == nullptr || !schema->is_number() || schema->get<double>() != 1.0)
        return std::nullopt;
    AndroidUpdateManifest manifest;
    const auto* version = text(field(json, "version"));
    const auto* displayVersion = text(field(json, "displayVersion"));
    const auto versionCode = positiveSafeInteger(field(json, "versionCode"));
    if (version == nullptr || !parseReleaseVersion(*version) || displayVersion == nullptr
        || !isDisplayVersion(*displayVersion) || !versionCode)
        return std::nullopt;
    manifest.version = *version;
    manifest.displayVersion = *displayVersion;
    manifest.versionCode = *versionCode;

    const auto* publishedAt = field(json, "publishedAt");
    // The key must be present; null leaves publishedAt empty, and any other value must be a date
    // or date-time text.
    if (publishedAt == nullptr)
        return std::nullopt;
    if (!publishedAt->is_null()) {
        const auto* date = text(publishedAt);
        if (date == nullptr || !isDateTimeText(*date))
            return std::nullopt;
        manifest.publishedAt = *date;
    }

    const auto* notes = field(json, "notes");
    // An empty array is accepted; one non-string entry refuses the whole manifest.
    if (notes == nullptr || !notes->is_array())
        return std::nullopt;
    for (const auto& note : *notes) {
        if (!note.is_string())
            return std::nullopt;
        manifest.notes.push_back(note.get<std::string>());
    }

    const auto apk = readApk(field(json, "apk"));
    if (!apk)
        return std::nullopt;
    manifest.apk = *apk;
    return manifest;
}

} // namespace

std::variant<AndroidUpdateManifest, AndroidManifestError> parseAndroidUpdateManifest(std::string_view body)
{
    if (body.size() > kMaxAndroidManifestBytes)
        return AndroidManifestError::TooLarge;
    // The false argument turns off exceptions, so malformed text yields a discarded value, tested
    // next.
    const auto json = Json::parse(body, nullptr, false);
    if (json.is_discarded())
        return AndroidManifestError::InvalidJson;
    auto manifest = readManifest(json);
    if (!manifest)
        return AndroidManifestError::InvalidFormat;
    return std::move(*manifest);
}

bool isCredentialFreeHttpsUrl(std::string_view url)
{
    constexpr std::string_view kScheme = "https://";
    if (url.size() <= kScheme.size())
        return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        if (lower(url[i]) != kScheme[i])
            return false;
    }
    // Whitespace, control characters and backslashes are rewritten differently by different URL
    // parsers; an address that needs them is refused rather than guessed at.
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f || c == '\\' || c == '#')
            return false;
    }
    const auto rest = url.substr(kScheme.size());
    // The authority ends at the first '/' or '?', or runs to the end of the address when neither
    // appears.
    const auto authority = rest.substr(0, rest.find_first_of("/?"));
    if (authority.find('@') != std::string_view::npos)
        return false;
    std::string_view host = authority;
    std::string_view port;
    if (!host.empty() && host.front() == '[') {
        const auto close = host.find(']');
        // A bracketed host such as "[::1]:8443" needs its closing bracket and something inside it;
        // after the bracket only a ':' port may follow.
        if (close == std::string_view::npos || close == 1)
            return false;
        port = host.substr(close + 1);
        host = host.substr(0, close + 1);
        if (!port.empty() && port.front() != ':')
            return false;
    } else if (const auto colon = host.find(':'); colon != std::string_view::npos) {
        // Without brackets the first colon starts the port, so "a:b:c" leaves ":b:c", which the
        // digit check below refuses.
        port = host.substr(colon);
        host = host.substr(0, colon);
    }
    if (host.empty())
        return false;
    if (!port.empty()) {
        port.remove_prefix(1);
        // The port must be 1 to 5 digits and at most 65535, so "host:" with nothing after the
        // colon fails; five digits always fit stoi.
        if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), isDigit)
            || std::stoi(std::string(port)) > 65535)
            return false;
    }
    return true;
}

bool isPositiveSafeInteger(double value)
{
    return std::isfinite(value) && value >= 1.0 && value <= kMaxSafeInteger && std::floor(value) == value;
}

bool isDateTimeText(std::string_view text)
{
    const auto year = digitsAt(text, 0, 4);
    const auto month = digitsAt(text, 5, 2);
    const auto day = digitsAt(text, 8, 2);
    // The day is checked against its month, so "2025-02-29" fails and "2024-02-29" passes;
    // reaching index 9 also makes the separator reads safe.
    if (!year || !month || !day || text[4] != '-' || text[7] != '-' || *month < 1 || *month > 12 || *day < 1
        || *day > daysInMonth(*year, *month))
        return false;
    if (text.size() == 10)
        return true;
    // The time may follow a 'T', a 't' or a space.
    if (text[10] != 'T' && text[10] != 't' && text[10] != ' ')
        return false;
    return isTimeText(text.substr(11));
}

} // namespace corvanta
