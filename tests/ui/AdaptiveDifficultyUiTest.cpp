/*
 * Checks the adaptive difficulty setting end to end, from the settings switch through the
 * advisor's proposal to the configuration a target reach session runs with and stores. Each test
 * gets a fresh harness with a bound, measured demo sensor whose wrist plays by itself, plus two
 * flawless sessions saved beforehand. With the setting off, every session keeps the game's default
 * configuration. With it on, the advisor proposes a new distance from that history, and the
 * proposal flows into the training page and the saved record. The switch is driven through the
 * accessibility tree and through the keyboard.
 */
#include "AccessibleDriver.h"
#include "AppHarness.h"
#include "TrainingViewModel.h"
#include "games/target_reach/TargetReachDefinition.h"
#include "records/DifficultyAdvisor.h"

#include <QTest>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// Virtual time given to the training page after navigation, so that the start-up connect to the
// bound demo sensor finishes before the page is inspected.
constexpr std::chrono::milliseconds kConnectTime {6000};
// Step size for play(); a span that is not a whole number of frames rounds up, so 100 ms runs 5
// frames and 1000 ms runs 50.
constexpr std::chrono::milliseconds kFrame {20};
// The demo wrist of the showroom: forward 28, backward 22, left 17, right 34 degrees.
constexpr DirectionalRange kWristRange {17, 34, 28, 22};
// The accessible name the AccessibleDriver looks up to press the settings switch.
constexpr char kSwitch[] = "自适应难度";

/// Two flawless target reach sessions at the default distance: the next one should reach farther.
Json flawlessSession(const std::string& id, std::int64_t completedAt)
{
    // A schema-version-2 target reach record with a 100% success rate at target distance 0.7; only
    // the id and completion time vary between calls.
    return {{"schemaVersion", 2}, {"id", id}, {"gameId", "target-reach"}, {"gameName", "四方挥腕挑战"},
        {"completedAt", completedAt}, {"result", {{"durationMs", 60000}, {"successRate", 1.0}}},
        {"motionProfile", nullptr}, {"gameConfig", {{"targetDistance", 0.7}}}, {"device", nullptr}};
}

class AdaptiveDifficultyUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Autoplay within kWristRange lets the demo wrist move as the game asks, so a full session
        // can finish without scripted motion.
        app = std::make_unique<AppHarness>(
            AppHarness::Setup {.bound = true, .measured = true, .autoplayRange = kWristRange});
        // Both records are dated relative to the harness's virtual start clock, one and two days
        // (86'400'000 ms each) before it.
        const std::int64_t now = VirtualTime::kDefaultStartWallMs;
        save(flawlessSession("a1", now - 2 * 86'400'000));
        save(flawlessSession("a2", now - 86'400'000));
    }

    void save(const Json& value)
    {
        bool done = false;
        // The flag flips when the save task completes; the shell acts as the context object for
        // the callback.
        QCoro::connect(app->services().records().save(value), &app->ui().shell(), [&done] { done = true; });
        // Saving is asynchronous and not driven by virtual time, so this waits in real time, for
        // up to 10 s.
        ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 10000));
    }

    [[nodiscard]] DifficultyAdvisor& advisor() { return app->ui().difficulty(); }

    [[nodiscard]] std::optional<QString> stored()
    {
        // Reads the raw stored string under the advisor's key; nullopt means the setting was never
        // written.
        return app->services().store().get(QString::fromLatin1(DifficultyAdvisor::kSettingKey));
    }

    [[nodiscard]] bool switchChecked() const
    {
        return app->find(QStringLiteral("adaptiveDifficultySwitch"))->property("checked").toBool();
    }

    /// The training page of target reach with the connected demo sensor, its game set up.
    TrainingViewModel& openTraining()
    {
        app->navigate(QStringLiteral("/training/target-reach"));
        // Without this advance the game may not be set up yet, and the checks below would fail.
        app->advance(kConnectTime);
        auto* page = app->find(QStringLiteral("trainingView"));
        EXPECT_NE(page, nullptr);
        auto* model = qobject_cast<TrainingViewModel*>(page->property("model").value<QObject*>());
        EXPECT_NE(model, nullptr);
        EXPECT_NE(model->game(), nullptr);
        return *model;
    }

    void play(std::chrono::milliseconds span)
    {
        // Each step grabs the window so the scene renders every frame, as it would on screen; the
        // image itself is discarded.
        for (auto done = std::chrono::milliseconds {0}; done < span; done += kFrame) {
            app->advance(kFrame);
            [[maybe_unused]] const QImage frame = app->window().grabWindow();
        }
    }

    std::unique_ptr<AppHarness> app;
};

TEST_F(AdaptiveDifficultyUi, OffByDefaultEverySessionRunsWithTheDefaults)
{
    app->start(QStringLiteral("/mine/settings"));
    app->advance(100ms);
    // Nothing is written to the store until the user touches the switch.
    EXPECT_FALSE(stored().has_value());
    EXPECT_FALSE(switchChecked());
    EXPECT_TRUE(AccessibleDriver(app->window()).has(QStringLiteral("训练难度")));
    EXPECT_EQ(app->text(QStringLiteral("adaptiveDifficultyNote")),
        QStringLiteral("根据最近的训练表现，自动微调目标距离或容差，使成功率保持在约 80%。"));

    const TrainingViewModel& training = openTraining();
    EXPECT_FALSE(advisor().proposal("target-reach").has_value());
    // With the setting off, the snapshot must equal a default-constructed definition's snapshot,
    // ignoring the two flawless sessions.
    EXPECT_EQ(training.game()->configSnapshot(), TargetReachDefinition {}.getConfigSnapshot());
}

TEST_F(AdaptiveDifficultyUi, SwitchedOnTheNextSessionRunsAndIsStoredWithTheAdaptedDistance)
{
    app->start(QStringLiteral("/mine/settings"));
    app->advance(100ms);
    ASSERT_TRUE(AccessibleDriver(app->window()).press(QString::fromUtf8(kSwitch)));
    EXPECT_TRUE(switchChecked());
    EXPECT_EQ(stored(), QStringLiteral("true"));
    // The proposal is computed after the switch turns on, so each poll advances one frame until
    // the advisor reports 0.75 for target reach.
    ASSERT_TRUE(QTest::qWaitFor([this] {
        app->advance(kFrame);
        return advisor().proposal("target-reach") == 0.75;
    }));
    EXPECT_EQ(advisor().proposal("trajectory-follow"), 0.18); // no history: its default
    app->saveScreenshot(QStringLiteral("settings-adaptive-difficulty"));

    TrainingViewModel& training = openTraining();
    EXPECT_EQ(training.game()->configSnapshot().at("targetDistance"), 0.75);
    play(100ms);
    ASSERT_EQ(training.pageState(), QStringLiteral("center-guide"));
    app->click(QStringLiteral("centerStartButton"));
    // The guide holds the neutral pose for a moment, then the countdown runs.
    for (int i = 0; i < 400 && training.gameState() != QStringLiteral("playing"); ++i)
        play(kFrame);
    ASSERT_EQ(training.gameState(), QStringLiteral("playing"));
    // At most 130 one-second steps of play; the loop stops early once the router reaches the
    // result page or the game leaves its playing state.
    for (int i = 0; i < 130 && app->services().router().path() != QStringLiteral("/result")
         && training.gameState() == QStringLiteral("playing");
         ++i)
        play(1000ms);
    ASSERT_TRUE(QTest::qWaitFor([this] {
        app->advance(kFrame);
        return app->services().router().path() == QStringLiteral("/result");
    })) << training.pageState().toStdString()
        << " " << training.gameState().toStdString() << " " << training.errorText().toStdString();
    const auto record = app->services().lastCompletedRecord().record();
    ASSERT_TRUE(record.has_value());
    // The saved record keeps the adapted distance, not the default.
    EXPECT_EQ(record->at("gameConfig").at("targetDistance"), 0.75);
    EXPECT_EQ(record->at("result").at("totalTargets"), 20);
}

TEST_F(AdaptiveDifficultyUi, TheSwitchWorksFromTheKeyboard)
{
    app->start(QStringLiteral("/mine/settings"));
    app->advance(100ms);
    // Tab focus mirrors how a keyboard user reaches the switch, so Space and Return act on it.
    app->item(QStringLiteral("adaptiveDifficultySwitch"))->forceActiveFocus(Qt::TabFocusReason);
    app->pressKey(Qt::Key_Space);
    EXPECT_TRUE(switchChecked());
    EXPECT_EQ(stored(), QStringLiteral("true"));
    app->pressKey(Qt::Key_Return);
    EXPECT_FALSE(switchChecked());
    EXPECT_EQ(stored(), QStringLiteral("false"));
    // Turning the setting back off withdraws the proposal at once.
    EXPECT_FALSE(advisor().proposal("target-reach").has_value());
}

} // namespace
} // namespace corvanta
