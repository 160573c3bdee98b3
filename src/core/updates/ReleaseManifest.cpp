/*
 * Reads and writes the signed release-channel manifest. parseReleaseManifest refuses oversize or
 * too deeply nested text before parsing, records repeated keys through a parser callback, then
 * checks the top-level and per-package fields with requireExactFields and requireString. Every
 * refusal throws ReleaseManifestError through fail, with a message naming the field.
 * serializeReleaseManifest writes the same fields back in a fixed order, and isSecureReleaseUrl
 * and isReleaseDateTime are the rules for package addresses and publish times.
 */
#include "updates/ReleaseManifest.h"

#include "json/BoundedJson.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace corvanta {

namespace {

using Json = nlohmann::json;

constexpr std::size_t kMaxManifestDepth = 4;
constexpr std::size_t kMaxNotes = 200;
constexpr std::size_t kMaxNoteBytes = 4000;
constexpr std::size_t kMaxChannelBytes = 64;
constexpr std::size_t kMaxUrlBytes = 2048;

[[noreturn]] void fail(std::string_view field, std::string_view reason)
{
    throw ReleaseManifestError("更新清单格式无效：" + std::string(field) + " " + std::string(reason) + "。");
}

// Missing fields are reported before unknown ones; `where` is a dotted prefix, so a missing
// address reads "packages.linux-x86_64.url".
void requireExactFields(
    const Json& object, std::string_view where, std::initializer_list<std::string_view> fields)
{
    for (const auto& field : fields) {
        if (!object.contains(field))
            fail(std::string(where) + std::string(field), "缺失");
    }
    for (const auto& [key, value] : object.items()) {
        if (std::find(fields.begin(), fields.end(), key) == fields.end())
            fail(std::string(where) + key, "不是允许的字段");
    }
}

const std::string& requireString(const Json& value, std::string_view field, std::size_t maxBytes)
{
    if (!value.is_string())
        fail(field, "必须是文本");
    const auto& text = value.get_ref<const std::string&>();
    // Empty text is refused as well as text over maxBytes; the limit counts bytes, not characters.
    if (text.empty() || text.size() > maxBytes)
        fail(field, "长度无效");
    return text;
}

ReleasePackage readPackage(const Json& value, const std::string& platform)
{
    const auto where = "packages." + platform + ".";
    if (!value.is_object())
        fail("packages." + platform, "必须是对象");
    requireExactFields(value, where, {"url", "size", "signature"});
    ReleasePackage package;
    package.url = requireString(value["url"], where + "url", kMaxUrlBytes);
    if (!isSecureReleaseUrl(package.url))
        fail(where + "url", "必须是无凭据、无片段的 HTTPS 地址");
    const auto& size = value["size"];
    // Only a JSON integer passes, so 1024.0 is refused, and the size must lie in 1..2^30 bytes.
    if (!size.is_number_integer() || size.get<std::int64_t>() <= 0
        || size.get<std::int64_t>() > kMaxReleasePackageBytes)
        fail(where + "size", "必须是不超过 1 GiB 的正整数");
    package.size = size.get<std::int64_t>();
    package.signature = requireString(value["signature"], where + "signature", kMaxReleaseSignatureBytes);
    return package;
}

bool isDigits(std::string_view text, std::size_t from, std::size_t count)
{
    if (from + count > text.size())
        return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
        text.begin() + static_cast<std::ptrdiff_t>(from + count),
        [](char c) { return c >= '0' && c <= '9'; });
}

// Expects isDigits to have checked the range first; "0930" read from 0 with count 2 gives 9.
int number(std::string_view text, std::size_t from, std::size_t count)
{
    int value = 0;
    for (std::size_t index = from; index < from + count; ++index)
        value = value * 10 + (text[index] - '0');
    return value;
}

} // namespace

bool isReleaseDateTime(std::string_view text)
{
    // 2026-12-13T10:00:00
    if (text.size() < 20 || !isDigits(text, 0, 4) || text[4] != '-' || !isDigits(text, 5, 2) || text[7] != '-'
        || !isDigits(text, 8, 2) || text[10] != 'T' || !isDigits(text, 11, 2) || text[13] != ':'
        || !isDigits(text, 14, 2) || text[16] != ':' || !isDigits(text, 17, 2))
        return false;
    const int month = number(text, 5, 2);
    const int day = number(text, 8, 2);
    // Day within 1..31 for any month, hour up to 23, minute up to 59 and second up to 60.
    if (month < 1 || month > 12 || day < 1 || day > 31 || number(text, 11, 2) > 23 || number(text, 14, 2) > 59
        || number(text, 17, 2) > 60)
        return false;
    // The size check of at least 20 makes index 19 readable; it holds either the fraction's dot or
    // the zone's first character.
    std::size_t at = 19;
    if (text[at] == '.') {
        std::size_t digits = 0;
        while (at + 1 + digits < text.size() && isDigits(text, at + 1 + digits, 1))
            ++digits;
        // A fraction needs 1 to 9 digits, so ".Z" or ten digits after the dot is refused.
        if (digits == 0 || digits > 9)
            return false;
        at += 1 + digits;
    }
    const auto zone = text.substr(at);
    // A zone is required here and only upper-case "Z" or a "+HH:MM"/"-HH:MM" offset counts, unlike
    // the Android manifest rule.
    if (zone == "Z")
        return true;
    return zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && isDigits(zone, 1, 2) && zone[3] == ':'
        && isDigits(zone, 4, 2) && number(zone, 1, 2) <= 23 && number(zone, 4, 2) <= 59;
}

bool isSecureReleaseUrl(std::string_view url)
{
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size() || url.size() > kMaxUrlBytes)
        return false;
    const bool schemeMatches
        = std::equal(scheme.begin(), scheme.end(), url.begin(), [](char expected, char actual) {
              return expected == std::tolower(static_cast<unsigned char>(actual));
          });
    if (!schemeMatches)
        return false;
    if (std::any_of(url.begin(), url.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte <= 0x20 || byte == 0x7f || c == '#' || c == '\\';
        }))
        return false;
    const auto rest = url.substr(scheme.size());
    const auto authority = rest.substr(0, rest.find_first_of("/?"));
    return !authority.empty() && authority.find('@') == std::string_view::npos && authority.front() != ':';
}

ReleaseManifest parseReleaseManifest(std::string_view text)
{
    if (text.size() > kMaxReleaseManifestBytes)
        throw ReleaseManifestError("更新清单超过允许的大小。");
    // Depth is measured on the raw text, so an over-nested body never reaches the library's
    // parser.
    if (jsonNestingDepth(text) > kMaxManifestDepth)
        fail("清单", "嵌套过深");
    // JSON lets a key repeat and the library keeps the last one: a signed manifest must say one thing
    // only, so a repeated key refuses it.
    std::vector<std::set<std::string>> keys;
    bool repeated = false;
    const Json::parser_callback_t watchKeys
        = [&keys, &repeated](int, Json::parse_event_t event, Json& parsed) {
              // Each object pushes its own key set, so one key in two different objects is fine,
              // while a repeat inside one object sets `repeated`.
              if (event == Json::parse_event_t::object_start)
                  keys.emplace_back();
              else if (event == Json::parse_event_t::object_end && !keys.empty())
                  keys.pop_back();
              else if (event == Json::parse_event_t::key && !keys.empty()
                  && !keys.back().insert(parsed.get<std::string>()).second)
                  repeated = true;
              return true;
          };
    Json json;
    try {
        json = Json::parse(text, watchKeys);
    } catch (const Json::exception&) {
        // Library parse errors become the same ReleaseManifestError callers already catch for
        // field errors.
        throw ReleaseManifestError("更新服务器未返回有效的 JSON 清单。");
    }
    if (repeated)
        fail("清单", "含有重复的字段");
    if (!json.is_object())
        fail("清单", "必须是对象");
    requireExactFields(json, "", {"schemaVersion", "channel", "version", "publishedAt", "notes", "packages"});

    const auto& schema = json["schemaVersion"];
    if (!schema.is_number_integer() || schema.get<std::int64_t>() != kReleaseManifestSchemaVersion)
        fail("schemaVersion", "必须是 1");

    ReleaseManifest manifest;
    manifest.channel = requireString(json["channel"], "channel", kMaxChannelBytes);
    // The version text is capped at 64 bytes before parseReleaseVersion checks its three groups.
    const auto version = parseReleaseVersion(requireString(json["version"], "version", 64));
    if (!version)
        fail("version", "必须是 主.次.修订 格式的版本号");
    manifest.version = *version;

    const auto& published = json["publishedAt"];
    if (!published.is_null()) {
        if (!published.is_string() || !isReleaseDateTime(published.get_ref<const std::string&>()))
            fail("publishedAt", "必须是 ISO 8601 日期时间或 null");
        manifest.publishedAt = published.get<std::string>();
    }

    const auto& notes = json["notes"];
    // An empty list and empty notes pass; only type, count and byte size are checked.
    if (!notes.is_array() || notes.size() > kMaxNotes)
        fail("notes", "必须是不超过 200 条的文本列表");
    for (const auto& note : notes) {
        if (!note.is_string() || note.get_ref<const std::string&>().size() > kMaxNoteBytes)
            fail("notes", "的每一项必须是不超过 4000 字节的文本");
        manifest.notes.push_back(note.get<std::string>());
    }

    const auto& packages = json["packages"];
    if (!packages.is_object() || packages.empty())
        fail("packages", "必须至少包含一个平台的安装包");
    for (const auto& [platform, package] : packages.items()) {
        // Only the two known platform keys pass; a platform cannot appear twice, since repeated
        // keys were refused above.
        if (platform != kLinuxReleasePlatform && platform != kWindowsReleasePlatform)
            fail("packages." + platform, "不是支持的平台");
        manifest.packages.emplace(platform, readPackage(package, platform));
    }
    return manifest;
}

std::string serializeReleaseManifest(const ReleaseManifest& manifest)
{
    nlohmann::ordered_json json;
    json["schemaVersion"] = kReleaseManifestSchemaVersion;
    json["channel"] = manifest.channel;
    json["version"] = formatReleaseVersion(manifest.version);
    // An absent publishedAt is written as JSON null, which parseReleaseManifest accepts back.
    json["publishedAt"] = manifest.publishedAt ? nlohmann::ordered_json(*manifest.publishedAt) : nullptr;
    json["notes"] = manifest.notes;
    auto& packages = json["packages"] = nlohmann::ordered_json::object();
    // The map iterates platforms in key order, so the same manifest always serializes to the same
    // text.
    for (const auto& [platform, package] : manifest.packages)
        packages[platform] = {{"url", package.url}, {"size", package.size}, {"signature", package.signature}};
    return json.dump(2) + '\n';
}

} // namespace corvanta
