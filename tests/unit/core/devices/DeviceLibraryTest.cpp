/*
 * Tests the device library: upserting entries from connections, renaming, removing, and writing
 * and reading the stored JSON text. upsertFromConnection takes the entry list, the device
 * identity, the matched model or nullptr, whether the device becomes active, and a time.
 */
#include "devices/DeviceLibrary.h"

#include "devices/BuiltinDeviceCatalog.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

const DeviceIdentity kSensorA {"id-a", std::string("AA:01"), "QM-RT57-A"};
const DeviceIdentity kSensorB {"id-b", std::string("BB:02"), "QM-RT57-B"};

class DeviceLibraryTest : public ::testing::Test {
protected:
    DeviceCatalogSnapshot m_catalog = builtinDeviceCatalog();
    // m_catalog is declared first, so it is built before m_wrist takes the address of its first
    // model. Reordering these members would leave the pointer aimed at a vector that is not yet
    // built.
    const DeviceModel* m_wrist = &m_catalog.deviceModels[0];
    std::vector<DeviceLibraryEntry> m_entries;
};

TEST_F(DeviceLibraryTest, ReconnectingKeepsOneEntryWithItsAliasAndFirstConnectionTime)
{
    // A new entry is aliased after its model's name and takes its model's tags. Renaming trims
    // edge spaces, including the ideographic space.
    upsertFromConnection(m_entries, kSensorA, m_wrist, true, 1000);
    ASSERT_EQ(m_entries.size(), 1U);
    EXPECT_EQ(m_entries[0].alias, "灵腕训练手环");
    EXPECT_EQ(m_entries[0].capabilityTags, std::vector<std::string> {"posture-sensor"});
    ASSERT_TRUE(renameDeviceEntry(m_entries, "id-a", "  客厅训练仪　"));
    EXPECT_EQ(m_entries[0].alias, "客厅训练仪");

    // Same device, new name, no address and no model this time.
    upsertFromConnection(m_entries, {"id-a", std::nullopt, "QM-RT57-A renamed"}, nullptr, true, 5000);
    // The second connection keeps the alias, the first bound time, and the known address and
    // model. It updates only the name and the last active time.
    ASSERT_EQ(m_entries.size(), 1U);
    EXPECT_EQ(m_entries[0].alias, "客厅训练仪");
    EXPECT_EQ(m_entries[0].boundAt, 1000);
    EXPECT_EQ(m_entries[0].lastActiveAt, 5000);
    EXPECT_EQ(m_entries[0].name, "QM-RT57-A renamed");
    EXPECT_EQ(m_entries[0].address, std::optional<std::string>("AA:01"));
    EXPECT_EQ(m_entries[0].modelId, "wrist-sensor-band");
}

TEST_F(DeviceLibraryTest, ConnectingAnotherDeviceLeavesExactlyItActive)
{
    upsertFromConnection(m_entries, kSensorA, m_wrist, true, 1000);
    upsertFromConnection(m_entries, kSensorB, m_wrist, true, 2000);
    ASSERT_EQ(m_entries.size(), 2U);
    EXPECT_FALSE(m_entries[0].active);
    EXPECT_TRUE(m_entries[1].active);
    // An inactive upsert changes no other entry's flag.
    upsertFromConnection(m_entries, kSensorA, m_wrist, false, 3000);
    EXPECT_FALSE(m_entries[0].active);
    EXPECT_TRUE(m_entries[1].active);
}

TEST_F(DeviceLibraryTest, UnrecognisedDeviceIsNamedAfterItsAdvertisement)
{
    // Without a model, the alias falls back to the advertised name and the model name to a
    // placeholder.
    upsertFromConnection(m_entries, {"id-x", std::string(), "QM-X1"}, nullptr, true, 10);
    ASSERT_EQ(m_entries.size(), 1U);
    EXPECT_EQ(m_entries[0].alias, "QM-X1");
    EXPECT_EQ(m_entries[0].modelId, "");
    EXPECT_EQ(m_entries[0].modelName, "未识别设备");
    EXPECT_TRUE(m_entries[0].capabilityTags.empty());
}

TEST_F(DeviceLibraryTest, RenameAndRemoveChangeNothingForUnknownIdsOrBlankAliases)
{
    upsertFromConnection(m_entries, kSensorA, m_wrist, true, 1000);
    // An alias of only spaces, a tab and an ideographic space returns false and changes nothing,
    // as does an unknown id.
    EXPECT_FALSE(renameDeviceEntry(m_entries, "id-a", " \t　"));
    EXPECT_FALSE(renameDeviceEntry(m_entries, "missing", "新名字"));
    EXPECT_EQ(m_entries[0].alias, "灵腕训练手环");
    EXPECT_FALSE(removeDeviceEntry(m_entries, "missing"));
    EXPECT_TRUE(removeDeviceEntry(m_entries, "id-a"));
    EXPECT_TRUE(m_entries.empty());
}

TEST_F(DeviceLibraryTest, StoredTextRoundTripsWithFieldsInOrder)
{
    upsertFromConnection(m_entries, kSensorA, m_wrist, false, 1700000000000.0);
    upsertFromConnection(m_entries, {"id-n", std::nullopt, "QM-N"}, nullptr, true, 1700000000500.0);
    m_entries[0].sharedWith = {"family-1"};
    const std::string text = serializeDeviceLibrary(m_entries);
    // Only the first 200 bytes are compared, which is enough to fix the order of the leading
    // fields. Whole-number times are written without a fraction.
    EXPECT_EQ(text.substr(0, 200),
        std::string(
            R"([{"deviceId":"id-a","address":"AA:01","name":"QM-RT57-A","alias":"灵腕训练手环",)"
            R"("modelId":"wrist-sensor-band","modelName":"灵腕训练手环","capabilityTags":["posture-sensor"],)"
            R"("boundAt":1700000000000,"lastActiveAt":1700000000000,"sharedWith":["family-1"],"active":false})")
            .substr(0, 200));
    // An entry without an address leaves the field out instead of writing null.
    EXPECT_EQ(text.find("\"address\":null"), std::string::npos);
    EXPECT_EQ(parseDeviceLibrary(text), m_entries);
}

TEST(DeviceLibraryParsing, BadTextLoadsEmptyAndBadEntriesAreDropped)
{
    // Any text that is not a JSON array loads as an empty library, including a single object and a
    // quoted array.
    for (const char* text : {"", "not json", "{\"deviceId\":\"a\"}", "42", "null", "[", "\"[]\""})
        EXPECT_TRUE(parseDeviceLibrary(text).empty()) << text;

    const auto entries = parseDeviceLibrary(R"([
        {"deviceId":"ok","name":"QM-RT57","modelId":"wrist-sensor-band","boundAt":5},
        {"deviceId":1,"name":"n","modelId":"","boundAt":1},
        {"deviceId":"no-name","modelId":"","boundAt":1},
        {"deviceId":"text-time","name":"n","modelId":"","boundAt":"1"},
        {"deviceId":"null-model","name":"n","modelId":null,"boundAt":1},
        "entry",
        null,
        {"deviceId":"odd","name":"QM-ODD","modelId":"","boundAt":2,"alias":"   ","address":7,
         "capabilityTags":["posture-sensor",3],"sharedWith":"x","active":"yes","lastActiveAt":null}
    ])");
    // An entry needs a string deviceId, a string name, a string modelId and a numeric boundAt, and
    // items that are not objects are dropped. Optional fields of the wrong type fall back: the
    // address is absent, only string tags remain, sharedWith is empty, active is false, and
    // lastActiveAt takes boundAt.
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].deviceId, "ok");
    // Without a stored model name or alias, both fall back to what the entry has.
    EXPECT_EQ(entries[0].modelName, "wrist-sensor-band");
    EXPECT_EQ(entries[0].alias, "wrist-sensor-band");
    EXPECT_EQ(entries[0].lastActiveAt, 5);
    const auto& odd = entries[1];
    EXPECT_EQ(odd.alias, "QM-ODD");
    EXPECT_EQ(odd.modelName, "未识别设备");
    EXPECT_FALSE(odd.address.has_value());
    EXPECT_EQ(odd.capabilityTags, std::vector<std::string> {"posture-sensor"});
    EXPECT_TRUE(odd.sharedWith.empty());
    EXPECT_FALSE(odd.active);
    EXPECT_EQ(odd.lastActiveAt, 2);

    // A blank alias falls back to the model name, then to the advertised name, then to the identifier.
    const auto fallbacks = parseDeviceLibrary(R"([
        {"deviceId":"m","name":" QM-M ","modelId":"x","modelName":" ","alias":"","boundAt":1},
        {"deviceId":"i","name":"  ","modelId":"","boundAt":1}
    ])");
    ASSERT_EQ(fallbacks.size(), 2U);
    // In the first entry both the alias and the model name are blank, so the trimmed advertised
    // name is used. In the second entry every other source is blank or empty, which leaves the id.
    EXPECT_EQ(fallbacks[0].alias, "QM-M");
    EXPECT_EQ(fallbacks[1].alias, "i");
}

TEST(DeviceLibraryParsing, TextThatIsNotUtf8IsWrittenWithReplacementsInsteadOfFailing)
{
    DeviceLibraryEntry entry;
    entry.deviceId = "id";
    entry.name = "QM-\xff";
    entry.alias = "手环";
    const auto reread = parseDeviceLibrary(serializeDeviceLibrary({entry}));
    ASSERT_EQ(reread.size(), 1U);
    // The invalid byte is written as U+FFFD, so the entry reads back with a replacement character
    // rather than being lost.
    EXPECT_EQ(reread[0].name, "QM-\uFFFD");
}

} // namespace
} // namespace corvanta
