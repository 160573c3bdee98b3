/*
 * Checks the key order and values that makeTrainingRecord produces, and that recordId rejects an
 * id that is not a string.
 */
#include "records/TrainingRecord.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;

TEST(TrainingRecordTest, BuildsFieldsInStoredOrder)
{
    CompletedSession session {"target-reach", "四方挥腕挑战", {{"durationMs", 1200}},
        Json {{"schemaVersion", 1}}, {{"targetCount", 20}}, std::nullopt};
    const Json profile = {{"id", "default"}};
    const Json device = {{"modelId", "qm-rt57"}};
    // Keys come out in this fixed order with schemaVersion 2, and the device argument is stored as
    // given.
    const Json record = makeTrainingRecord(session, "id-1", 1700000000000, profile, device);
    std::vector<std::string> keys;
    for (const auto& item : record.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys,
        (std::vector<std::string> {"schemaVersion", "id", "gameId", "gameName", "completedAt", "result",
            "motionProfile", "gameConfig", "replay", "device"}));
    EXPECT_EQ(record["schemaVersion"], 2);
    EXPECT_EQ(record["completedAt"], 1700000000000);
    EXPECT_EQ(record["device"], device);
    EXPECT_EQ(recordId(record), "id-1");

    session.replay.reset();
    // With no replay the key is left out entirely, and a null device is stored as null.
    // ghostSessionId appears only once it is set, and recordId gives no value when id is not a
    // string.
    const Json withoutReplay = makeTrainingRecord(session, "id-2", 1, profile, nullptr);
    EXPECT_FALSE(withoutReplay.contains("replay"));
    EXPECT_TRUE(withoutReplay["device"].is_null());
    EXPECT_FALSE(withoutReplay.contains("ghostSessionId"));
    EXPECT_EQ(recordId(Json {{"id", 5}}), std::nullopt);

    session.ghostSessionId = "best-1";
    // A set ghostSessionId goes after every other key, and schemaVersion stays first.
    const Json raced = makeTrainingRecord(session, "id-3", 1, profile, nullptr);
    EXPECT_EQ(raced.items().begin().key(), "schemaVersion");
    EXPECT_EQ(std::prev(raced.end()).key(), "ghostSessionId");
    EXPECT_EQ(raced["ghostSessionId"], "best-1");
}

} // namespace
} // namespace corvanta
