/*
 * Checks racing against a stored best session on the kart training page. The fixture can save a
 * best record through the asynchronous record store, waiting in real time for the save. It then
 * opens the page with a bound, measured sensor autoplayed over the wrist range and advances to the
 * center-guide state. One test turns the ghost switch on, plays into the race, checks the
 * comparison line on screen and in the accessibility tree, and checks that the finished record
 * names the session it raced. The other checks that everything stays off when no session is
 * stored.
 */
#include "AccessibleDriver.h"
#include "AppHarness.h"
#include "TrainingSession.h"
#include "games/kart_racing/KartRacingDefinition.h"
#include "records/GhostSettings.h"
#include "storage/KeyValueStore.h"

#include <QCoroSignal>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using namespace training_session;
using Json = nlohmann::ordered_json;

/// The stored kart session of the replay fixtures, played with today's kart configuration.
Json kartBest()
{
    QFile file(QStringLiteral(CORVANTA_TEST_DATA_DIR "/replay/kart-racing-record.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    Json record = Json::parse(text.begin(), text.end());
    // Replaces the stored configuration with the current kart definition's snapshot, so the
    // fixture record matches the game as it is configured now.
    record["gameConfig"] = KartRacingDefinition().getConfigSnapshot();
    return record;
}

/// The kart's training page with the demo wrist driving, over a store that may hold a best session.
class GhostRaceUi : public ::testing::Test {
protected:
    void open(const std::optional<Json>& best)
    {
        AppHarness::Setup setup;
        setup.bound = true;
        setup.measured = true;
        setup.autoplayRange = kWristRange;
        app = std::make_unique<AppHarness>(setup);
        if (best) {
            // The save is a coroutine: its continuation sets the flag, and qWaitFor spins the real
            // event loop for up to 10 s until it does. This happens before start, so the page
            // opens over a store that already holds the best.
            bool saved = false;
            QCoro::connect(
                app->services().records().save(*best), &app->ui().shell(), [&saved] { saved = true; });
            ASSERT_TRUE(QTest::qWaitFor([&saved] { return saved; }, 10000));
        }
        app->start(QStringLiteral("/training/kart-racing"));
        app->advance(kConnectTime);
        play(*app, 100ms);
        // Every test begins from center-guide, before the centre is confirmed.
        ASSERT_EQ(training(*app).pageState(), QStringLiteral("center-guide"));
    }

    std::unique_ptr<AppHarness> app;
};

TEST_F(GhostRaceUi, AKartSessionRacesTheSeededBestAndShowsWhereItStands)
{
    const Json best = kartBest();
    open(best);
    // Prepared on the record store's worker, outside virtual time.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            // Each poll advances one frame of virtual time so the page can take up the worker's
            // result; qWaitFor alone moves only real time.
            app->advance(kFrame);
            return training(*app).ghostAvailable();
        },
        10000));
    EXPECT_FALSE(training(*app).ghostEnabled());
    ASSERT_TRUE(AccessibleDriver(app->window()).press(QStringLiteral("与最佳成绩同场")));
    EXPECT_TRUE(training(*app).ghostEnabled());
    EXPECT_TRUE(GhostSettingsRepository(app->services().store()).enabled("kart-racing"));
    // The switch is on, but no line shows until the race is under way.
    EXPECT_TRUE(training(*app).ghostLine().isEmpty());

    confirmCentre(*app);
    // 3.1 s plus 6 s of play after confirming the centre, after which the game is expected to be
    // playing and to show a comparison line.
    play(*app, 3100ms + 6000ms);
    ASSERT_EQ(training(*app).gameState(), QStringLiteral("playing"));
    const QString line = training(*app).ghostLine();
    // The line takes one of three forms: ahead of the best, behind it, or level with it.
    EXPECT_TRUE(line.startsWith(QStringLiteral("领先最佳 ")) || line.startsWith(QStringLiteral("落后最佳 "))
        || line == QStringLiteral("与最佳持平"))
        << line.toStdString();
    EXPECT_EQ(app->text(QStringLiteral("ghostLine")), line);
    EXPECT_TRUE(AccessibleDriver(app->window()).has(line));
    app->saveScreenshot(QStringLiteral("ghost-race-kart"));

    playToTheEnd(*app);
    // The result route arrives asynchronously, so this polls with frame advances just like the
    // ghost wait above.
    ASSERT_TRUE(QTest::qWaitFor([this] {
        app->advance(kFrame);
        return app->services().router().path() == QStringLiteral("/result");
    }));
    const auto record = app->services().lastCompletedRecord().record();
    ASSERT_TRUE(record.has_value());
    // The completed record links back by id to the best session it raced.
    EXPECT_EQ(record->at("ghostSessionId"), best["id"]);
}

TEST_F(GhostRaceUi, WithoutAStoredSessionTheSwitchStaysOffAndNoLineShows)
{
    open(std::nullopt);
    confirmCentre(*app);
    play(*app, 3100ms + 1000ms);
    ASSERT_EQ(training(*app).gameState(), QStringLiteral("playing"));
    EXPECT_FALSE(training(*app).ghostAvailable());
    EXPECT_FALSE(training(*app).ghostEnabled());
    EXPECT_TRUE(training(*app).ghostLine().isEmpty());
    // With no best available, the switch is disabled as well as off.
    EXPECT_FALSE(app->item(QStringLiteral("ghostSwitch"))->isEnabled());
    EXPECT_FALSE(app->isShown(QStringLiteral("ghostLine")));
}

} // namespace
} // namespace corvanta
