/*
 * Covers turning a stored training record into an upload report and keeping the pending-report
 * queue as text. flattenStatistics and buildReportPayload shape one report. readReportQueue,
 * writeReportQueue, readReportQueueText and appendToReportQueue read, write and extend the queue.
 * The tests check that appending to the stored text gives the same bytes as rewriting the whole
 * queue.
 */
#include "records/ReportPayload.h"

#include "json/BoundedJson.h"
#include "records/ReportQueueFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace corvanta {
namespace {

using Json = nlohmann::ordered_json;

TEST(ReportPayloadTest, FlattensResultFieldsInOrder)
{
    // Numbers, strings and null are copied in their original order, and a nested object becomes
    // its JSON text as a string. Arrays and booleans are dropped, so attempts and finished are
    // missing. Anything other than an object flattens to an empty object.
    const Json result = Json::parse(R"({
        "durationMs": 61234, "completionReason": "finish-line", "score": null, "ratio": 0.5,
        "directions": {"left": {"total": 2}}, "attempts": [1, 2], "finished": true})");
    const Json statistics = flattenStatistics(result);
    EXPECT_EQ(statistics.dump(),
        R"({"durationMs":61234,"completionReason":"finish-line","score":null,"ratio":0.5,)"
        R"("directions":"{\"left\":{\"total\":2}}"})");
    EXPECT_EQ(flattenStatistics(Json::array({1, 2})), Json::object());
    EXPECT_EQ(flattenStatistics(Json("text")), Json::object());
}

TEST(ReportPayloadTest, CopiesRecordFieldsAndDefaultsTheDevice)
{
    const Json record = Json::parse(R"({"schemaVersion": 2, "id": "r-1", "gameId": "target-reach",
        "gameName": "四方挥腕挑战", "completedAt": 1700000000000, "result": {"durationMs": 1000}})");
    // Payload keys come out in a fixed order whatever the record's order. A record without a
    // device gets empty model fields and no capability tags, and statistics are flattened from
    // result.
    const Json payload = buildReportPayload(record, "0.1.3", 1700000000500);
    EXPECT_EQ(payload.dump(),
        R"({"recordId":"r-1","schemaVersion":2,"gameId":"target-reach","gameName":"四方挥腕挑战",)"
        R"("completedAt":1700000000000,"device":{"modelId":"","modelName":"","capabilityTags":[]},)"
        R"("statistics":{"durationMs":1000},"clientVersion":"0.1.3","uploadedAt":1700000000500})");

    Json withDevice = record;
    // Only string capability tags survive, so the 7 is dropped. A missing modelName becomes an
    // empty string, and removing result leaves statistics empty.
    withDevice["device"] = {{"modelId", "qm-rt57"}, {"capabilityTags", {"wrist-2d", 7}}};
    withDevice.erase("result");
    const Json second = buildReportPayload(withDevice, "0.1.3", 1);
    EXPECT_EQ(
        second["device"].dump(), R"({"modelId":"qm-rt57","modelName":"","capabilityTags":["wrist-2d"]})");
    EXPECT_EQ(second["statistics"], Json::object());
}

TEST(ReportPayloadTest, InvalidUtf8InATextIsReplacedNotThrown)
{
    Json result = Json::object();
    // The nested object is turned into text, and nlohmann's default dump throws on invalid UTF-8.
    // This checks that flattening neither throws nor loses the readable part.
    result["nested"] = {{"label", std::string("bad \xFF byte")}};
    EXPECT_NO_THROW({
        const auto statistics = flattenStatistics(result);
        EXPECT_NE(statistics["nested"].get<std::string>().find("bad"), std::string::npos);
    });
}

TEST(ReportQueueFormatTest, ReadsOnlyListsAndTreatsEverythingElseAsEmpty)
{
    // Only a top-level list is accepted; empty, unparseable, truncated, object and scalar texts
    // all read as an empty list. Brackets inside a string value do not count as nesting.
    const struct {
        const char* text;
        std::size_t length;
    } cases[] = {
        {"", 0},
        {"not json", 0},
        {"{\"a\": 1}", 0},
        {"42", 0},
        {"[1, 2", 0},
        {"[]", 0},
        {"[{}, {}, {}]", 3},
        {"[{\"s\": \"[[[[\"}]", 1},
    };
    for (const auto& c : cases) {
        const Json queue = readReportQueue(c.text);
        EXPECT_TRUE(queue.is_array()) << c.text;
        EXPECT_EQ(queue.size(), c.length) << c.text;
    }
}

TEST(ReportQueueFormatTest, DeeplyNestedTextReadsAsEmptyInsteadOfRecursing)
{
    // Depth is measured on the text before parsing, so 100002 levels are refused without recursing
    // into them. A text whose depth is exactly kMaxJsonDepth (the outer list plus kMaxJsonDepth −
    // 1 more) is still read, and it has one element.
    const std::string deep = "[" + std::string(100000, '[') + std::string(100000, ']') + "]";
    EXPECT_GT(jsonNestingDepth(deep), kMaxJsonDepth);
    EXPECT_TRUE(readReportQueue(deep).empty());
    const std::string shallow
        = "[" + std::string(kMaxJsonDepth - 1, '[') + std::string(kMaxJsonDepth - 1, ']') + "]";
    EXPECT_EQ(readReportQueue(shallow).size(), 1U);
}

TEST(ReportQueueFormatTest, WrittenQueueReadsBack)
{
    // A written queue parses back to an equal list.
    const Json queue = Json::array({{{"recordId", "a"}}, {{"recordId", "b"}}});
    EXPECT_EQ(readReportQueue(writeReportQueue(queue)), queue);
}

TEST(ReportQueueFormatTest, AppendingKeepsEveryStoredReportAndAddsTheNewOneLast)
{
    const Json payload = {{"recordId", "new"}, {"statistics", {{"score", 3}}}, {"gameName", "河流漂流"}};
    // Stored texts as the queue wrote them, as another writer may have left them, and unreadable ones.
    const char* cases[] = {
        "",
        "not json",
        "{\"recordId\": \"a\"}",
        "[]",
        " [ ] ",
        "[{\"recordId\":\"a\"}]",
        "[{\"recordId\":\"a\"},{\"recordId\":\"b\"}]",
        "[\n  {\"recordId\": \"a\"},\n  {\"recordId\": \"]\"}\n]\n",
        "[1, 2",
    };
    // For every stored form, the length from the text reader matches the parsed list size. After
    // appending, the text parses as the old readable content with the new report last, and the
    // length grows by one. Unreadable text counts as an empty queue, so appending to it starts a
    // fresh one.
    for (const char* text : cases) {
        ReportQueueText queue = readReportQueueText(text);
        Json expected = readReportQueue(text);
        EXPECT_EQ(queue.length, expected.size()) << text;
        appendToReportQueue(queue, payload);
        expected.push_back(payload);
        EXPECT_EQ(readReportQueue(queue.text), expected) << text;
        EXPECT_EQ(queue.length, expected.size()) << text;
    }
}

TEST(ReportQueueFormatTest, AppendedTextIsWhatWritingTheWholeQueueGives)
{
    // Appending must reproduce writeReportQueue's exact bytes, not just equal JSON. Re-reading the
    // text each round checks that an appended text can itself be appended to.
    Json queue = Json::array();
    ReportQueueText text = readReportQueueText(writeReportQueue(queue));
    for (int i = 0; i < 5; ++i) {
        const Json payload = {
            {"recordId", std::string("r").append(std::to_string(i))}, {"completedAt", 1700000000000.0 + i}};
        queue.push_back(payload);
        appendToReportQueue(text, payload);
        EXPECT_EQ(text.text, writeReportQueue(queue));
        text = readReportQueueText(text.text);
    }
}

} // namespace
} // namespace corvanta
