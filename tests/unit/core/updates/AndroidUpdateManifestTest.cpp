/*
 * Checks parseAndroidUpdateManifest, which turns JSON text into either an AndroidUpdateManifest or
 * an AndroidManifestError. Also checks isCredentialFreeHttpsUrl, the URL rule applied to the
 * package address. Text longer than kMaxAndroidManifestBytes gives TooLarge, text that is not JSON
 * gives InvalidJson, and JSON that breaks any field rule gives InvalidFormat. Each rule is tested
 * by changing one field of a valid manifest and parsing its dump.
 */
#include "updates/AndroidUpdateManifest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace corvanta {
namespace {

using Json = nlohmann::json;

const std::string kDigest(64, 'a');

Json validManifest()
{
    // The manifest sets every field the parser requires, with a digest in mixed case so the
    // lower-casing can be checked.
    return Json::parse(R"({
        "schemaVersion": 1,
        "version": "0.2.0",
        "displayVersion": "0.2",
        "versionCode": 20,
        "publishedAt": "2026-03-01T08:30:00+08:00",
        "notes": ["更快的连接", "新的课程"],
        "apk": {
            "url": "https://updates.example.invalid/channels/staging/corvanta-0.2.0.apk",
            "sha256": "ABCDEF0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789",
            "size": 52428800
        }
    })");
}

TEST(AndroidUpdateManifest, ValidManifestIsReadWithTheDigestLowerCased)
{
    const auto result = parseAndroidUpdateManifest(validManifest().dump());
    ASSERT_TRUE(std::holds_alternative<AndroidUpdateManifest>(result));
    const auto& manifest = std::get<AndroidUpdateManifest>(result);
    EXPECT_EQ(manifest.version, "0.2.0");
    EXPECT_EQ(manifest.displayVersion, "0.2");
    EXPECT_EQ(manifest.versionCode, 20);
    // The offset in the timestamp is kept as written, not converted.
    EXPECT_EQ(manifest.publishedAt, "2026-03-01T08:30:00+08:00");
    EXPECT_EQ(manifest.notes, (std::vector<std::string> {"更快的连接", "新的课程"}));
    // Mixed-case hex digits come back lower-cased.
    EXPECT_EQ(manifest.apk.sha256, "abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789");
    EXPECT_EQ(manifest.apk.size, 52428800);
}

TEST(AndroidUpdateManifest, EveryFieldRule)
{
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        bool valid;
    };
    // Numbers are judged by value: 1.0 and 20.0 pass as integers, while 20.5 and 2^53 fail.
    // version needs three dot-separated groups without leading zeros, and displayVersion needs two
    // or three groups. publishedAt must be present but may be null. Otherwise it must be a
    // calendar-valid date, optionally with a time, a fraction and a zone, so 30 February fails.
    const Case cases[] = {
        {"schema 1.0 is the number 1", [](Json& m) { m["schemaVersion"] = 1.0; }, true},
        {"schema 2", [](Json& m) { m["schemaVersion"] = 2; }, false},
        {"schema as text", [](Json& m) { m["schemaVersion"] = "1"; }, false},
        {"version with leading zero", [](Json& m) { m["version"] = "0.02.0"; }, false},
        {"version of two groups", [](Json& m) { m["version"] = "0.2"; }, false},
        {"version beyond a safe integer", [](Json& m) { m["version"] = "9007199254740992.0.0"; }, false},
        {"display version of three groups", [](Json& m) { m["displayVersion"] = "0.2.0"; }, true},
        {"display version of one group", [](Json& m) { m["displayVersion"] = "2"; }, false},
        {"version code as text", [](Json& m) { m["versionCode"] = "20"; }, false},
        {"version code 0", [](Json& m) { m["versionCode"] = 0; }, false},
        {"version code fraction", [](Json& m) { m["versionCode"] = 20.5; }, false},
        {"version code 20.0", [](Json& m) { m["versionCode"] = 20.0; }, true},
        {"version code 2^53", [](Json& m) { m["versionCode"] = 9007199254740992.0; }, false},
        {"published null", [](Json& m) { m["publishedAt"] = nullptr; }, true},
        {"published date only", [](Json& m) { m["publishedAt"] = "2026-03-01"; }, true},
        {"published UTC", [](Json& m) { m["publishedAt"] = "2026-03-01T08:30:00.125Z"; }, true},
        {"published not a date", [](Json& m) { m["publishedAt"] = "soon"; }, false},
        {"published 30 February", [](Json& m) { m["publishedAt"] = "2026-02-30"; }, false},
        {"published missing", [](Json& m) { m.erase("publishedAt"); }, false},
        {"notes empty", [](Json& m) { m["notes"] = Json::array(); }, true},
        {"notes not strings",
            [](Json& m) {
                // Every note must be a string; one number among them rejects the whole manifest,
                // while an empty list is accepted.
                m["notes"] = Json::array({"a", 1});
            },
            false},
        {"notes missing", [](Json& m) { m.erase("notes"); }, false},
        {"apk missing", [](Json& m) { m.erase("apk"); }, false},
        {"plain http", [](Json& m) { m["apk"]["url"] = "http://updates.example.invalid/a.apk"; }, false},
        {"upper-case scheme", [](Json& m) { m["apk"]["url"] = "HTTPS://updates.example.invalid/a.apk"; },
            true},
        {"user in url", [](Json& m) { m["apk"]["url"] = "https://user@updates.example.invalid/a.apk"; },
            false},
        {"password in url", [](Json& m) { m["apk"]["url"] = "https://u:p@updates.example.invalid/a.apk"; },
            false},
        {"fragment", [](Json& m) { m["apk"]["url"] = "https://updates.example.invalid/a.apk#x"; }, false},
        {"query", [](Json& m) { m["apk"]["url"] = "https://updates.example.invalid/a.apk?v=2"; }, true},
        {"no host", [](Json& m) { m["apk"]["url"] = "https:///a.apk"; }, false},
        {"sha256 of 63 digits", [](Json& m) { m["apk"]["sha256"] = std::string(63, 'a'); }, false},
        {"sha256 of 65 digits", [](Json& m) { m["apk"]["sha256"] = std::string(65, 'a'); }, false},
        {"sha256 not hex", [](Json& m) { m["apk"]["sha256"] = std::string(63, 'a') + "g"; }, false},
        {"size 0", [](Json& m) { m["apk"]["size"] = 0; }, false},
        {"size negative", [](Json& m) { m["apk"]["size"] = -5; }, false},
        {"size missing", [](Json& m) { m["apk"].erase("size"); }, false},
        {"extra field", [](Json& m) { m["channel"] = "staging"; }, true},
    };
    // The package address must be https, in any letter case, with a host and without a user,
    // password or fragment; a query is allowed. sha256 needs exactly 64 hex digits, and size must
    // be positive. Fields the parser does not know are ignored. Each invalid case must fail with
    // InvalidFormat, because the changed manifest is still well-formed JSON.
    for (const auto& c : cases) {
        auto manifest = validManifest();
        c.change(manifest);
        const auto result = parseAndroidUpdateManifest(manifest.dump());
        if (c.valid) {
            EXPECT_TRUE(std::holds_alternative<AndroidUpdateManifest>(result)) << c.what;
        } else {
            // This is an ASSERT, not an EXPECT, so std::get on the next line never meets a
            // manifest and throws bad_variant_access.
            ASSERT_TRUE(std::holds_alternative<AndroidManifestError>(result)) << c.what;
            EXPECT_EQ(std::get<AndroidManifestError>(result), AndroidManifestError::InvalidFormat) << c.what;
        }
    }
}

TEST(AndroidUpdateManifest, SizeCapAndBrokenJson)
{
    auto padded = validManifest();
    // A single note as long as the cap makes the whole text larger than the cap, so it is rejected
    // as TooLarge.
    padded["notes"] = Json::array({std::string(kMaxAndroidManifestBytes, 'x')});
    EXPECT_EQ(std::get<AndroidManifestError>(parseAndroidUpdateManifest(padded.dump())),
        AndroidManifestError::TooLarge);

    // Exactly at the cap is still read.
    auto exact = validManifest();
    exact["notes"] = Json::array({""});
    // base is the dump length with an empty note. Each plain x adds one byte, so a note of cap −
    // base bytes makes the text exactly the cap long.
    const auto base = exact.dump().size();
    exact["notes"] = Json::array({std::string(kMaxAndroidManifestBytes - base, 'x')});
    ASSERT_EQ(exact.dump().size(), kMaxAndroidManifestBytes);
    // The cap is inclusive: a text of exactly kMaxAndroidManifestBytes is parsed.
    EXPECT_TRUE(std::holds_alternative<AndroidUpdateManifest>(parseAndroidUpdateManifest(exact.dump())));

    // An empty text, an unclosed object, an HTML error page and a trailing comma all give
    // InvalidJson.
    for (const char* broken : {"", "{", "<html>502</html>", "{\"schemaVersion\":1,}"})
        EXPECT_EQ(std::get<AndroidManifestError>(parseAndroidUpdateManifest(broken)),
            AndroidManifestError::InvalidJson)
            << broken;
    // Valid JSON that is not an object gives a format error instead.
    for (const char* notObject : {"[]", "null", "1"})
        EXPECT_EQ(std::get<AndroidManifestError>(parseAndroidUpdateManifest(notObject)),
            AndroidManifestError::InvalidFormat);
}

TEST(AndroidUpdateManifest, AddressRules)
{
    struct Case {
        const char* url;
        bool safe;
    };
    // When a colon follows the host, the port must be present and in range, so 99999 and an empty
    // port both fail. A bracketed IPv6 literal needs an address inside, and a URL with no path is
    // accepted.
    const Case cases[] = {
        {"https://updates.example.invalid/channels/staging/android-latest.json", true},
        {"https://updates.example.invalid:8443/x", true},
        {"https://[::1]:8443/x", true},
        {"https://updates.example.invalid", true},
        {"http://updates.example.invalid/x", false},
        {"ftp://updates.example.invalid/x", false},
        {"https://@updates.example.invalid/x", false},
        {"https://updates.example.invalid:99999/x", false},
        {"https://updates.example.invalid:/x", false},
        {"https://updates.example.invalid/x y", false},
        {"https://good.example.invalid\\@evil.example.invalid/", false},
        {"https://", false},
        {"https://[]/x", false},
        {"https://updates.example.invalid/x?next=a@b", true},
    };
    // A backslash or a space is rejected, and so is an @ with an empty user part. An @ inside the
    // query passes, so the @ rule applies only before the path.
    for (const auto& c : cases)
        EXPECT_EQ(isCredentialFreeHttpsUrl(c.url), c.safe) << c.url;
}

} // namespace
} // namespace corvanta
