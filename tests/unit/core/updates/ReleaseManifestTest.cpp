/*
 * Tests for parsing and writing release manifests. A valid manifest is built as JSON, changed in
 * one field, then dumped to text for parseReleaseManifest. A broken field throws
 * ReleaseManifestError whose message names that field. Text that is too large, is not valid JSON,
 * is nested too deeply or repeats a key is refused with a fixed message before any field is read.
 * A parsed manifest written back by serializeReleaseManifest must give the same JSON.
 * isReleaseDateTime is checked on its own for the timestamp forms it accepts.
 */
#include "updates/ReleaseManifest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace corvanta {
namespace {

using Json = nlohmann::json;

// Returns a new object on each call, so every case can change its own copy. It holds two
// platforms, non-ASCII notes and a multi-line signature so that reading and writing both cover
// them.
Json validManifest()
{
    return Json::parse(R"({
        "schemaVersion": 1,
        "channel": "staging",
        "version": "0.1.4",
        "publishedAt": "2026-12-13T10:00:00Z",
        "notes": ["修复连接问题", "新增训练模式"],
        "packages": {
            "linux-x86_64": {"url": "https://releases.example/corvanta-app_0.1.4_amd64.deb", "size": 123456,
                             "signature": "untrusted comment: x\nRUQ\ntrusted comment: y\nZZ\n"},
            "windows-x86_64": {"url": "https://releases.example/corvanta.msi", "size": 7, "signature": "s"}
        }
    })");
}

TEST(ReleaseManifestTest, ReadsEveryFieldOfAValidManifest)
{
    // The parser takes text, so the JSON is dumped first.
    const auto manifest = parseReleaseManifest(validManifest().dump());
    EXPECT_EQ(manifest.channel, "staging");
    EXPECT_EQ(manifest.version, (ReleaseVersion {0, 1, 4}));
    EXPECT_EQ(manifest.publishedAt, "2026-12-13T10:00:00Z");
    EXPECT_EQ(manifest.notes, (std::vector<std::string> {"修复连接问题", "新增训练模式"}));
    ASSERT_EQ(manifest.packages.size(), 2U);
    // at() throws if the key is absent; the size check above runs first and stops the test before
    // that.
    const auto& linux = manifest.packages.at("linux-x86_64");
    EXPECT_EQ(linux.url, "https://releases.example/corvanta-app_0.1.4_amd64.deb");
    EXPECT_EQ(linux.size, 123456);
    EXPECT_EQ(linux.signature, "untrusted comment: x\nRUQ\ntrusted comment: y\nZZ\n");
}

TEST(ReleaseManifestTest, WritesWhatItReads)
{
    auto json = validManifest();
    // A null publishedAt must parse, and the writer must write it back as null, or the comparison
    // below fails.
    json["publishedAt"] = nullptr;
    const auto manifest = parseReleaseManifest(json.dump());
    const auto written = serializeReleaseManifest(manifest);
    // Both sides are compared as parsed JSON, so key order and spacing do not matter, only the
    // values.
    EXPECT_EQ(Json::parse(written), json);
    EXPECT_EQ(written.back(), '\n');
}

TEST(ReleaseManifestTest, RefusesEveryBrokenFieldRule)
{
    // Each row gives a name for the failure message, a change that breaks one rule, and text that
    // must appear in the error message.
    const struct {
        const char* name;
        std::function<void(Json&)> damage;
        const char* field;
    } cases[] = {
        {"missing version", [](Json& m) { m.erase("version"); }, "version"},
        {"unknown field", [](Json& m) { m["installScript"] = "rm -rf /"; }, "installScript"},
        {"schema 2", [](Json& m) { m["schemaVersion"] = 2; }, "schemaVersion"},
        {"schema as text", [](Json& m) { m["schemaVersion"] = "1"; }, "schemaVersion"},
        {"schema as fraction", [](Json& m) { m["schemaVersion"] = 1.0; }, "schemaVersion"},
        {"empty channel", [](Json& m) { m["channel"] = ""; }, "channel"},
        {"version with v", [](Json& m) { m["version"] = "v0.1.4"; }, "version"},
        {"version as number", [](Json& m) { m["version"] = 14; }, "version"},
        {"two-group version", [](Json& m) { m["version"] = "0.2"; }, "version"},
        {"date without zone", [](Json& m) { m["publishedAt"] = "2026-12-13T10:00:00"; }, "publishedAt"},
        {"month 13", [](Json& m) { m["publishedAt"] = "2026-13-01T10:00:00Z"; }, "publishedAt"},
        {"date as number", [](Json& m) { m["publishedAt"] = 1765620000; }, "publishedAt"},
        {"notes as text", [](Json& m) { m["notes"] = "fixes"; }, "notes"},
        {"note as number", [](Json& m) { m["notes"] = Json::array({1}); }, "notes"},
        {"note too long", [](Json& m) { m["notes"] = Json::array({std::string(4001, 'x')}); }, "notes"},
        {"too many notes", [](Json& m) { m["notes"] = Json(std::vector<std::string>(201, "x")); }, "notes"},
        {"no packages", [](Json& m) { m["packages"] = Json::object(); }, "packages"},
        {"unknown platform", [](Json& m) { m["packages"]["macos-arm64"] = m["packages"]["linux-x86_64"]; },
            "macos-arm64"},
        {"http url", [](Json& m) { m["packages"]["linux-x86_64"]["url"] = "http://releases.example/a.deb"; },
            "url"},
        {"url with password",
            [](Json& m) { m["packages"]["linux-x86_64"]["url"] = "https://u:p@releases.example/a.deb"; },
            "url"},
        {"url with fragment",
            [](Json& m) { m["packages"]["linux-x86_64"]["url"] = "https://releases.example/a.deb#x"; },
            "url"},
        {"url without host", [](Json& m) { m["packages"]["linux-x86_64"]["url"] = "https:///a.deb"; }, "url"},
        {"url with blank", [](Json& m) { m["packages"]["linux-x86_64"]["url"] = "https://a.example/a b"; },
            "url"},
        {"size zero", [](Json& m) { m["packages"]["linux-x86_64"]["size"] = 0; }, "size"},
        {"size negative", [](Json& m) { m["packages"]["linux-x86_64"]["size"] = -5; }, "size"},
        {"size fraction", [](Json& m) { m["packages"]["linux-x86_64"]["size"] = 12.5; }, "size"},
        {"size above cap",
            [](Json& m) { m["packages"]["linux-x86_64"]["size"] = kMaxReleasePackageBytes + 1; }, "size"},
        {"size as text", [](Json& m) { m["packages"]["linux-x86_64"]["size"] = "5"; }, "size"},
        {"missing signature", [](Json& m) { m["packages"]["linux-x86_64"].erase("signature"); }, "signature"},
        {"huge signature",
            [](Json& m) {
                // One byte over the cap must be refused. Whether the cap itself is accepted is not
                // tested here.
                m["packages"]["linux-x86_64"]["signature"] = std::string(kMaxReleaseSignatureBytes + 1, 'A');
            },
            "signature"},
        {"extra package field", [](Json& m) { m["packages"]["linux-x86_64"]["sha256"] = "00"; }, "sha256"},
        {"package as list", [](Json& m) { m["packages"]["linux-x86_64"] = Json::array(); }, "linux-x86_64"},
    };
    // Each case starts from a fresh valid manifest, so only the rule under test is broken.
    for (const auto& entry : cases) {
        auto json = validManifest();
        entry.damage(json);
        try {
            parseReleaseManifest(json.dump());
            // Reached only if nothing was thrown. Any other exception type escapes the catch and
            // fails the whole test.
            ADD_FAILURE() << entry.name << " was accepted";
        } catch (const ReleaseManifestError& error) {
            // Only a substring is checked, so the rest of the message may change freely.
            EXPECT_NE(std::string(error.what()).find(entry.field), std::string::npos)
                << entry.name << ": " << error.what();
        }
    }
}

// Each case has an exact expected message. The order of the checks is part of what is tested.
TEST(ReleaseManifestTest, RefusesTextThatIsNoManifestBeforeReadingIt)
{
    const struct {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"not JSON", "<html>502</html>", "更新服务器未返回有效的 JSON 清单。"},
        {"truncated", validManifest().dump().substr(0, 40), "更新服务器未返回有效的 JSON 清单。"},
        {"invalid UTF-8", "{\"channel\": \"\xff\"}", "更新服务器未返回有效的 JSON 清单。"},
        {"a list", "[1, 2]", "更新清单格式无效：清单 必须是对象。"},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'),
            "更新清单格式无效：清单 嵌套过深。"},
        {"oversized", std::string(kMaxReleaseManifestBytes + 1, ' '), "更新清单超过允许的大小。"},
        {"a repeated key", R"({"version": "0.1.4", "version": "9.9.9"})",
            "更新清单格式无效：清单 含有重复的字段。"},
        {"a repeated key inside a package", R"({"packages": {"linux-x86_64": {"size": 1, "size": 2}}})",
            "更新清单格式无效：清单 含有重复的字段。"},
    };
    for (const auto& entry : cases) {
        try {
            parseReleaseManifest(entry.text);
            ADD_FAILURE() << entry.name << " was accepted";
        } catch (const ReleaseManifestError& error) {
            // The message is compared in full, not as a substring as in the field-rule test.
            EXPECT_STREQ(error.what(), entry.message) << entry.name;
        }
    }
}

TEST(ReleaseManifestTest, AcceptsDateTimesWithFractionsAndOffsets)
{
    // Fractional seconds, second 60 and numeric offsets of either sign are accepted.
    for (const auto* text : {"2026-12-13T10:00:00Z", "2026-12-13T10:00:00.123Z", "2026-12-13T23:59:60+08:00",
             "2026-01-31T00:00:00-05:30"})
        EXPECT_TRUE(isReleaseDateTime(text)) << text;
    for (const auto* text :
        {"2026-12-13", "2026-12-13 10:00:00Z", "2026-12-13T24:00:00Z", "2026-12-13T10:00:00.Z",
            "2026-12-13T10:00:00+8:00", "2026-00-13T10:00:00Z", "2026-12-13T10:00:00Zjunk"})
        EXPECT_FALSE(isReleaseDateTime(text)) << text;
}

} // namespace
} // namespace corvanta
