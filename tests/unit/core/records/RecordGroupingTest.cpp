/*
 * Exercises groupRecordsByGame, which buckets record overviews by game id and orders both the
 * groups and the records inside them. Also covers overviewOf, which pulls an overview out of a
 * stored JSON record. Display names come from a lookup callback first, with fallbacks when it has
 * nothing or throws. A name comparator breaks ties between groups whose newest sessions are
 * equally recent.
 */
#include "records/RecordGrouping.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace corvanta {
namespace {

// Arguments follow RecordOverview's aggregate order: id, game id, stored name, completion time,
// duration. Duration defaults to 1000 ms so most cases can leave it out.
RecordOverview row(const char* id, const char* gameId, std::optional<double> completedAt,
    std::optional<double> durationMs = 1000.0, std::optional<std::string> gameName = std::nullopt)
{
    return {id, gameId, std::move(gameName), completedAt, durationMs};
}

// Lookup used by every test. It knows two ids, one with a name padded by spaces to show that names
// get trimmed, and it throws for one id to show that grouping survives a failed lookup.
std::optional<std::string> registryName(const std::string& gameId)
{
    if (gameId == "target-reach")
        return "四方挥腕挑战";
    if (gameId == "trajectory-follow")
        return "  8字轨迹跟随 ";
    if (gameId == "broken")
        throw std::runtime_error("lookup failed");
    return std::nullopt;
}

std::vector<std::string> names(const std::vector<RecordGroup>& groups)
{
    std::vector<std::string> result;
    for (const auto& group : groups)
        result.push_back(group.gameName);
    return result;
}

TEST(RecordGroupingTest, GroupsOrderedByNewestSessionWithCountsAndTotals)
{
    // Groups sort by their newest completion time (5000, 3000, 2000), and records in a group run
    // newest first. Missing, negative and infinite durations add nothing to the total, so
    // trajectory-follow totals 45000, river-drift 0 and target-reach 30000.
    const auto groups = groupRecordsByGame(
        {
            row("a", "target-reach", 1000.0, 30000.0),
            row("b", "trajectory-follow", 5000.0, 45000.0),
            row("c", "target-reach", 2000.0, -3.0),
            row("d", "river-drift", 3000.0, std::numeric_limits<double>::infinity(), "  森林溪谷漂流 "),
            row("e", "trajectory-follow", 0.0, std::nullopt),
        },
        registryName, {});
    ASSERT_EQ(groups.size(), 3U);
    EXPECT_EQ(names(groups), (std::vector<std::string> {"8字轨迹跟随", "森林溪谷漂流", "四方挥腕挑战"}));
    EXPECT_EQ(groups[0].trainingCount, 2);
    EXPECT_EQ(groups[0].latestCompletedAt, 5000.0);
    EXPECT_EQ(groups[0].totalDurationMs, 45000.0);
    EXPECT_EQ(groups[1].totalDurationMs, 0.0);
    EXPECT_EQ(groups[2].records[0].id, "c");
    EXPECT_EQ(groups[2].records[1].id, "a");
    EXPECT_EQ(groups[2].totalDurationMs, 30000.0);
}

TEST(RecordGroupingTest, NonPositiveTimesSortLastAndCountAsZero)
{
    // Only a completion time above zero counts as dated; negative, missing and zero times all sort
    // after it.
    const auto groups = groupRecordsByGame(
        {row("neg", "g", -5.0), row("none", "g", std::nullopt), row("new", "g", 10.0), row("zero", "g", 0.0)},
        registryName, {});
    ASSERT_EQ(groups.size(), 1U);
    std::vector<std::string> ids;
    for (const auto& record : groups[0].records)
        ids.push_back(record.id);
    // Stable: the records without a usable time keep their order after the dated one.
    EXPECT_EQ(ids, (std::vector<std::string> {"new", "neg", "none", "zero"}));

    // A group with no dated record reports 0 as its latest time.
    const auto undated = groupRecordsByGame({row("x", "g", -1.0)}, registryName, {});
    EXPECT_EQ(undated[0].latestCompletedAt, 0.0);
}

TEST(RecordGroupingTest, TiesFollowTheGivenNameOrder)
{
    // Passed as the third argument; the other tests pass {} to get the default name order.
    const auto reverse = [](const std::string& left, const std::string& right) { return left > right; };
    const auto groups
        = groupRecordsByGame({row("1", "x", 100.0, 1.0, "丙"), row("2", "y", 100.0, 1.0, "甲"),
                                 row("3", "z", 100.0, 1.0, "乙"), row("4", "w", 200.0, 1.0, "丁")},
            registryName, reverse);
    // Byte order reversed: 甲 (E7…) before 乙 (E4 B9…) before 丙 (E4 B8…); the newer group leads regardless.
    EXPECT_EQ(names(groups), (std::vector<std::string> {"丁", "甲", "乙", "丙"}));
}

TEST(RecordGroupingTest, NameFallsBackFromRegistryToStoredNameToIdToUnknown)
{
    const struct {
        const char* gameId;
        std::optional<std::string> storedName;
        const char* expected;
    } cases[] = {
        {"target-reach", "旧名字", "四方挥腕挑战"},
        {"kart-x", " 欢乐卡丁车 ", "欢乐卡丁车"},
        {"broken", "存储名称", "存储名称"},
        {"kart-x", "\xE3\x80\x80 ", "kart-x"},
        {"", std::nullopt, "未知游戏"},
    };
    // Each case groups a single record. A registry name wins over the stored one. When the
    // registry has nothing or throws, the trimmed stored name is used. When the stored name is
    // also rejected, the game id is shown, and an empty id with no name gives the unknown-game
    // label.
    for (const auto& c : cases) {
        const auto groups
            = groupRecordsByGame({row("r", c.gameId, 1.0, 1.0, c.storedName)}, registryName, {});
        ASSERT_EQ(groups.size(), 1U);
        EXPECT_EQ(groups[0].gameName, c.expected) << c.gameId;
    }
}

TEST(RecordGroupingTest, OverviewReadsOnlyTypedFields)
{
    // Fields with the wrong JSON type are not converted: the numeric gameId becomes an empty
    // string and the text completedAt becomes no value. durationMs is read from inside result.
    const auto overview = overviewOf(nlohmann::ordered_json::parse(
        R"({"id": "r", "gameId": 7, "gameName": "名", "completedAt": "yesterday", "result": {"durationMs": 12.5}})"));
    EXPECT_EQ(overview, (RecordOverview {"r", "", "名", std::nullopt, 12.5}));
}

} // namespace
} // namespace corvanta
