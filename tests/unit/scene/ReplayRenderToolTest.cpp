/*
 * Drives ReplayRenderTool::run the way a command line would, with an argument list and two string
 * streams standing in for standard output and standard error, and checks the exit codes, the
 * messages and the PNG files it writes. Exit code 0 means an image was written, 2 means a usage
 * error whose text contains "Usage:", and 1 means an unusable record or an unwritable output, each
 * with a checked message prefix. Records come from the stored replay fixtures, sometimes edited in
 * memory and written into a temporary directory before the tool reads them. Where the tool
 * refuses, several cases also check that no output file was left behind.
 */
#include "ReplayRenderTool.h"

#include "ReplayFixture.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace corvanta {
namespace {

// The tool is given the stored record as a path and reads the file itself; the parsed copies from
// ReplayFixture.h are only used to build edited records.
const QString kRecord = QStringLiteral(CORVANTA_TEST_DATA_DIR "/replay/target-reach-record.json");

// Each test gets a fresh QTemporaryDir, and every input and output path lives inside it, so files
// from one test never reach another.
class ReplayRenderToolTest : public ::testing::Test {
protected:
    int run(const QStringList& arguments)
    {
        // Both streams are cleared before every call. The prefix checks below use rfind(message,
        // 0), which only passes when the message starts the error text, so output left over from
        // an earlier run would break them.
        m_out.str({});
        m_err.str({});
        return ReplayRenderTool::run(arguments, m_out, m_err);
    }

    QString write(const QString& name, const std::string& content)
    {
        // Writes the bytes exactly as given, so truncated, non-object, oversized or deeply nested
        // JSON reaches the tool unchanged. The path is returned even when opening fails; that
        // failure shows up only through the EXPECT_TRUE.
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content.data(), static_cast<qint64>(content.size()));
        return path;
    }

    QTemporaryDir m_dir;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

TEST_F(ReplayRenderToolTest, RendersBothViewsOfTheFixtureToPng)
{
    // Both view modes must honour --size and paint the background colour at the corner pixel (2,
    // 2), where neither view draws anything at this size.
    for (const QString& mode : {QStringLiteral("dynamic"), QStringLiteral("trajectory")}) {
        const QString out = m_dir.filePath(mode + ".png");
        EXPECT_EQ(
            run({"render", kRecord, "--time", "2000", "--mode", mode, "--size", "640x400", "--out", out}), 0)
            << m_err.str();
        const QImage image(out);
        EXPECT_EQ(image.size(), QSize(640, 400)) << mode.toStdString();
        EXPECT_EQ(image.pixelColor(2, 2), QColor("#08111f"));
    }
}

TEST_F(ReplayRenderToolTest, UsageErrorsExitWithTwo)
{
    const QString out = m_dir.filePath("x.png");
    // Each entry is one kind of bad command line: no arguments, an unknown command, no record
    // path, no --out, --out with no value, an unknown mode, a zero width, a size without a height,
    // an oversized width, a non-numeric time, a non-finite time, two record paths, and an unknown
    // option.
    const std::vector<QStringList> cases {
        {},
        {"play", kRecord, "--out", out},
        {"render", "--out", out},
        {"render", kRecord},
        {"render", kRecord, "--out"},
        {"render", kRecord, "--mode", "sideways", "--out", out},
        {"render", kRecord, "--size", "0x400", "--out", out},
        {"render", kRecord, "--size", "640", "--out", out},
        {"render", kRecord, "--size", "99999x10", "--out", out},
        {"render", kRecord, "--time", "soon", "--out", out},
        {"render", kRecord, "--time", "inf", "--out", out},
        {"render", kRecord, kRecord, "--out", out},
        {"render", kRecord, "--colour", "red", "--out", out},
    };
    for (const QStringList& arguments : cases) {
        EXPECT_EQ(run(arguments), 2) << arguments.join(' ').toStdString();
        EXPECT_NE(m_err.str().find("Usage:"), std::string::npos);
    }
    // All cases share one output path, so a single check after the loop shows that none of the
    // usage errors created the file.
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(ReplayRenderToolTest, UnusableRecordsExitWithOneAndThePanelsMessage)
{
    // Two records that parse but cannot be played: one whose gameId is changed to a game the tool
    // does not know, and one with its replay section erased.
    nlohmann::ordered_json unknownGame = loadTargetReachRecord();
    unknownGame["gameId"] = "paper-plane";
    nlohmann::ordered_json withoutReplay = loadTargetReachRecord();
    withoutReplay.erase("replay");
    struct Case {
        QString path;
        std::string message;
    };
    // A missing file and a directory both fail at reading, truncated JSON and a top-level array
    // both fail as invalid records, and the last two fail after parsing.
    const std::vector<Case> cases {
        {m_dir.filePath("missing.json"), "无法读取记录文件："},
        {m_dir.path(), "无法读取记录文件："},
        {write("broken.json", "{\"gameId\": "), "记录文件不是有效的训练记录 JSON："},
        {write("list.json", "[1, 2]"), "记录文件不是有效的训练记录 JSON："},
        {write("unknown.json", unknownGame.dump()), "当前版本无法识别该游戏，暂不能播放历史轨迹。"},
        {write("old.json", withoutReplay.dump()), "该训练记录创建于轨迹回放功能启用前，暂无训练轨迹数据。"},
    };
    const QString out = m_dir.filePath("x.png");
    for (const Case& c : cases) {
        EXPECT_EQ(run({"render", c.path, "--out", out}), 1) << c.path.toStdString();
        // Only the start of the error text is pinned, so any detail the tool adds after the
        // message, such as the file name, is allowed.
        EXPECT_EQ(m_err.str().rfind(c.message, 0), 0U) << m_err.str();
    }
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(ReplayRenderToolTest, MalformedReplayStillRendersTheEmptyField)
{
    nlohmann::ordered_json record = loadTargetReachRecord();
    // Samples and duration are given the wrong JSON types. The tool still exits 0, and with no
    // --size it writes its 960x600 default.
    record["replay"] = {{"samples", "not a list"}, {"durationMs", "long"}};
    const QString out = m_dir.filePath("empty.png");
    EXPECT_EQ(run({"render", write("malformed.json", record.dump()), "--out", out}), 0) << m_err.str();
    EXPECT_TRUE(QImage(out).size() == QSize(960, 600));
}

TEST_F(ReplayRenderToolTest, DeeplyNestedRecordsAreRefusedWithAClearMessage)
{
    // Parsing, copying and freeing recurse once per level: 100,000 levels in a small file once crashed
    // the tool. Nesting up to the limit still renders.
    const auto nested = [](int levels) {
        // nested(n) puts n objects inside each other under the key "a", ends with 1, and closes
        // with n braces; for example, nested(2) is {"a":{"a":1}}.
        std::string records;
        for (int i = 0; i < levels; ++i)
            records += "{\"a\":";
        return records.append("1").append(std::string(static_cast<std::size_t>(levels), '}'));
    };
    const std::string fixture = loadTargetReachRecord().dump();
    // Drops the dumped fixture's outer braces so that extra fields can be appended inside the same
    // top-level object.
    const std::string body = fixture.substr(1, fixture.size() - 2);
    const QString out = m_dir.filePath("deep.png");
    // A repeated field replaces the fixture's value of that name.
    const auto recordWith = [&body](const char* field, const std::string& value) {
        // For example, recordWith("result", "1") gives {<fixture fields>,"result":1}.
        return std::string("{").append(body).append(",\"").append(field).append("\":").append(value).append(
            "}");
    };
    // For each field, 100,000-level objects and 100,000-level arrays must both be refused with
    // exit code 1 and the nesting message, while 40 levels still renders.
    for (const char* field : {"gameConfig", "result", "device"}) {
        for (const std::string& deep :
            {nested(100000), std::string(100000, '[') + std::string(100000, ']')}) {
            // Every case rewrites the same deep.json, so each run reads only the record built for
            // that case.
            EXPECT_EQ(run({"render", write("deep.json", recordWith(field, deep)), "--out", out}), 1) << field;
            EXPECT_NE(m_err.str().find("嵌套超过 64 层"), std::string::npos) << m_err.str();
        }
        // All the 40-level cases write to the same output path, so the size check after the loops
        // reads the image from the last one.
        EXPECT_EQ(run({"render", write("deep.json", recordWith(field, nested(40))), "--mode", "trajectory",
                      "--out", out}),
            0)
            << field << ": " << m_err.str();
    }
    // This shows the last accepted deep record produced a full 960x600 image, not just exit code
    // 0.
    EXPECT_EQ(QImage(out).size(), QSize(960, 600));
}

TEST_F(ReplayRenderToolTest, RendersAKartRecordAndRefusesOneWithoutItsStart)
{
    // The kart fixture is checked for sky and grass colours in the dynamic view at 20 s, and for a
    // map panel inside its margin in the trajectory view.
    const QString kart = QStringLiteral(CORVANTA_TEST_DATA_DIR "/replay/kart-racing-record.json");
    const QString dynamic = m_dir.filePath("kart-dynamic.png");
    ASSERT_EQ(run({"render", kart, "--time", "20000", "--size", "800x500", "--out", dynamic}), 0)
        << m_err.str();
    const QImage road(dynamic);
    EXPECT_EQ(road.pixelColor(790, 4), QColor("#72c7f2")) << "sky at the top";
    EXPECT_EQ(road.pixelColor(4, 480), QColor("#65bd58")) << "grass beside the road's near end";

    const QString trajectory = m_dir.filePath("kart-trajectory.png");
    ASSERT_EQ(run({"render", kart, "--mode", "trajectory", "--size", "800x500", "--out", trajectory}), 0);
    const QImage map(trajectory);
    EXPECT_EQ(map.pixelColor(60, 60), QColor("#dff1cf")) << "the map panel inside its 40 px margin";
    EXPECT_EQ(map.pixelColor(10, 10), QColor("#72c7f2"));

    nlohmann::ordered_json record = loadKartRacingRecord();
    // Replacing the configuration object with a string must not stop rendering; only the missing
    // start event below is fatal.
    record["gameConfig"] = "damaged";
    EXPECT_EQ(run({"render", write("kart-config.json", record.dump()), "--out", m_dir.filePath("a.png")}), 0)
        << "a damaged configuration falls back to the defaults";
    // events is a reference into record, so erasing its first element edits the record that is
    // dumped next. The test relies on the first stored event being the start event.
    auto& events = record["replay"]["events"];
    events.erase(events.begin());
    EXPECT_EQ(
        run({"render", write("kart-nostart.json", record.dump()), "--out", m_dir.filePath("b.png")}), 1);
    EXPECT_EQ(m_err.str().rfind("回放数据加载失败：卡丁车回放缺少训练开始事件。", 0), 0U) << m_err.str();
}

TEST_F(ReplayRenderToolTest, RendersATrajectoryRecordAndRefusesOneWithoutItsPath)
{
    const QString stored = QStringLiteral(CORVANTA_TEST_DATA_DIR "/replay/trajectory-follow-record.json");
    for (const QString& mode : {QStringLiteral("dynamic"), QStringLiteral("trajectory")}) {
        const QString out = m_dir.filePath("trajectory-" + mode + ".png");
        ASSERT_EQ(
            run({"render", stored, "--time", "5000", "--mode", mode, "--size", "800x500", "--out", out}), 0)
            << m_err.str();
        const QImage image(out);
        EXPECT_EQ(image.size(), QSize(800, 500));
        EXPECT_EQ(image.pixelColor(2, 2), QColor("#08111f"));
        // The figure's right edge at (0.65, 0) with the 60 px replay margin: driven line over the path.
        const QColor edge = image.pixelColor(400 + static_cast<int>(0.65 * 340), 250);
        EXPECT_GT(edge.green(), 120) << mode.toStdString() << " " << edge.name().toStdString();
    }

    nlohmann::ordered_json record = loadTrajectoryFollowRecord();
    // Empties the samples stored in the first event's payload, which this test treats as the saved
    // reference path, so loading must fail with the path message.
    record["replay"]["events"][0]["payload"]["samples"] = nlohmann::ordered_json::array();
    EXPECT_EQ(
        run({"render", write("trajectory-nopath.json", record.dump()), "--out", m_dir.filePath("c.png")}), 1);
    EXPECT_EQ(m_err.str().rfind("回放数据加载失败：轨迹回放缺少训练时保存的参考路径。", 0), 0U)
        << m_err.str();
}

TEST_F(ReplayRenderToolTest, RendersARiverRecordInBothViews)
{
    const QString river = QStringLiteral(CORVANTA_TEST_DATA_DIR "/replay/river-drift-record.json");
    const QString dynamic = m_dir.filePath("river-dynamic.png");
    ASSERT_EQ(run({"render", river, "--time", "45000", "--size", "800x500", "--out", dynamic}), 0)
        << m_err.str();
    const QImage scene(dynamic);
    // Each channel may differ by up to 12, so these checks allow shading near the sampled pixels
    // rather than demanding exact colours.
    auto near = [](const QColor& actual, const QColor& expected) {
        return std::abs(actual.red() - expected.red()) <= 12
            && std::abs(actual.green() - expected.green()) <= 12
            && std::abs(actual.blue() - expected.blue()) <= 12;
    };
    EXPECT_TRUE(near(scene.pixelColor(3, 3), QColor("#8fd06e"))) << "grass at the top left";
    EXPECT_TRUE(near(scene.pixelColor(400, 2), QColor("#a8e4ee"))) << "the river in the middle";

    const QString trajectory = m_dir.filePath("river-trajectory.png");
    ASSERT_EQ(run({"render", river, "--mode", "trajectory", "--size", "800x500", "--out", trajectory}), 0);
    const QImage panel(trajectory);
    EXPECT_EQ(panel.pixelColor(44, 60), QColor("#e5f4d0")) << "the panel inside its 40 px margin";
    EXPECT_EQ(panel.pixelColor(10, 10), QColor("#87cfe0"));
    int pathPixels = 0;
    // Rows 60, 80, …, 420 make 19 sampled rows, each scanned from x = 40 to 759; a pixel with blue
    // above 140 and red below 110 counts as the boat's path.
    for (int y = 60; y < 440; y += 20) {
        for (int x = 40; x < 760; ++x) {
            const QColor c = panel.pixelColor(x, y);
            pathPixels += c.blue() > 140 && c.red() < 110 ? 1 : 0;
        }
    }
    EXPECT_GE(pathPixels, 19) << "the boat's path crosses every row of the panel";

    nlohmann::ordered_json record = loadRiverDriftRecord();
    auto& events = record["replay"]["events"];
    // As with the kart, dropping the first stored event removes the start event, and loading fails
    // with the river drift message.
    events.erase(events.begin());
    EXPECT_EQ(
        run({"render", write("river-nostart.json", record.dump()), "--out", m_dir.filePath("c.png")}), 1);
    EXPECT_EQ(m_err.str().rfind("回放数据加载失败：漂流回放缺少训练开始事件。", 0), 0U) << m_err.str();
}

TEST_F(ReplayRenderToolTest, UnwritableOutputExitsWithOne)
{
    // /dev/full accepts the file's opening and fails every write, as a full disk does.
    for (const QString& out : {m_dir.filePath("no/such/dir/x.png"), QStringLiteral("/dev/full")}) {
        // Both a directory that does not exist and a device whose writes fail must give exit code
        // 1 with the write-failure prefix.
        EXPECT_EQ(run({"render", kRecord, "--out", out}), 1) << out.toStdString();
        EXPECT_EQ(m_err.str().rfind("无法写入图片：", 0), 0U) << m_err.str();
    }
}

TEST_F(ReplayRenderToolTest, OversizedRecordIsRefusedBeforeParsing)
{
    std::string record = loadTargetReachRecord().dump();
    // Pads the record with trailing spaces to exactly one byte over kMaxRecordBytes. Trailing
    // whitespace keeps it valid JSON, so only the size check can refuse it. This assumes the
    // fixture's dump is under the limit; otherwise the size_t subtraction would wrap.
    record.append(static_cast<std::size_t>(ReplayRenderTool::kMaxRecordBytes) - record.size() + 1, ' ');
    const QString out = m_dir.filePath("x.png");
    EXPECT_EQ(run({"render", write("huge.json", record), "--out", out}), 1);
    EXPECT_EQ(m_err.str().rfind("记录文件过大", 0), 0U) << m_err.str();
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace
} // namespace corvanta
