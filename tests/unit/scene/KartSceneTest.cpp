/*
 * Renders KartScene with hand-built KartSceneState values on its own SceneRenderer and samples
 * pixels of the resulting 1000×600 image. The fixture fills the state once; draw copies the coin,
 * obstacle and item vectors into it, renders the scene and returns the image. Tests check where
 * the horizon, road, kart, coins and ghost kart appear against KartProjection, and count particles
 * and read the mascot's face through the scene's own members.
 */
#include "scene/kart_racing/KartScene.h"

#include "games/kart_racing/KartProjection.h"
#include "scene/kart_racing/KartGhostFigure.h"
#include "scene/render/SceneRenderer.h"
#include "scene/shared/Mascot.h"
#include "scene/training/GameScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace corvanta {
namespace {

const QSizeF kScreen(1000, 600);
const QColor kSkyTop(0x72, 0xc7, 0xf2);
const QColor kGrass(0x65, 0xbd, 0x58);
const QColor kRoad(0x48, 0x50, 0x5a);
const QColor kRoadShade(0x3d, 0x44, 0x4d);
const QColor kKartAccent(0xff, 0xd3, 0x4d);

// Default tolerance 20 per channel, wider than isRoad's 6.
bool near(const QColor& actual, const QColor& expected, int tolerance = 20)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Accepts either road colour within 6 per channel, tight enough to tell the road from grass and
// kart colours.
bool isRoad(const QColor& colour)
{
    return near(colour, kRoad, 6) || near(colour, kRoadShade, 6);
}

/// A kart scene on its own renderer, fed hand-made states.
class KartSceneTest : public ::testing::Test {
protected:
    // The members are built in declaration order: m_config, m_track and m_renderer exist before
    // m_scene takes the stage and config, so that order must stay.
    KartSceneTest()
        : m_renderer(sceneBackground("kart-racing"))
        , m_scene(m_renderer.stage(), m_config)
    {
        m_state.track = &m_track;
        m_state.kart = initialKartState(m_config);
        // Kart distance 20 matches the camera distance given to KartProjection in the tests below.
        m_state.kart.distance = 20.0;
        m_state.gameInput = {0.0, 0.0, true, true, 0.0};
        m_state.state = SessionState::Playing;
    }

    QImage draw()
    {
        // Copied on every call, so tests edit m_coins, m_obstacles and m_items and then call draw.
        m_state.coins = m_coins;
        m_state.obstacles = m_obstacles;
        m_state.items = m_items;
        m_scene.render(m_state, kScreen, 1.0);
        return m_renderer.renderImage(kScreen, 1.0);
    }

    KartCoin& addCoin(double distance, double lateral)
    {
        KartCoin& coin = m_coins.emplace_back();
        // Ids follow the index ("coin-0", "coin-1", ...); the coin's bob depends on its id through
        // entityPhase.
        coin.id = "coin-" + std::to_string(m_coins.size() - 1);
        coin.distance = distance;
        coin.lateral = lateral;
        coin.active = true;
        coin.patternType = "center-line";
        return coin;
    }

    /// Centre of the kart's yellow accent panel at lateral `lateral` with neutral input.
    static QPoint accentAt(double lateral)
    {
        // The x offset grows with lateral times viewport width, and the height above kartY scales
        // with viewport.scale.
        const KartViewport viewport = makeKartViewport(kScreen.width(), kScreen.height());
        const double figureScale = viewport.scale / 720.0;
        const double x = viewport.width / 2.0 + lateral * 0.4004 * viewport.width;
        return {static_cast<int>(std::lround(x)),
            static_cast<int>(std::lround(viewport.kartY - 56.0 * figureScale))};
    }

    KartConfig m_config;
    KartTrack m_track = buildKartTrack(1000.0);
    SceneRenderer m_renderer;
    KartScene m_scene;
    KartSceneState m_state;
    std::vector<KartCoin> m_coins;
    std::vector<KartObstacle> m_obstacles;
    std::vector<KartItem> m_items;
};

TEST_F(KartSceneTest, HorizonRoadAndKartSitWhereTheProjectionSays)
{
    const QImage image = draw();
    ASSERT_EQ(image.size(), QSize(1000, 600));
    // Horizon at 0.24 × 600 = 144: sky above (left of the clouds' rows), grass beside the road below.
    EXPECT_TRUE(near(image.pixelColor(990, 20), kSkyTop)) << image.pixelColor(990, 20).name().toStdString();
    EXPECT_TRUE(near(image.pixelColor(5, 150), kGrass));
    EXPECT_FALSE(near(image.pixelColor(5, 138), kGrass)) << "hills and sky above the horizon";
    // The road just below the horizon is narrow, at the kart line wide.
    EXPECT_TRUE(isRoad(image.pixelColor(470, 150)));
    // At the horizon row, x = 380 is already off the road while x = 470 is on it; at row 470 the
    // road reaches x = 100.
    EXPECT_FALSE(isRoad(image.pixelColor(380, 150)));
    EXPECT_TRUE(isRoad(image.pixelColor(100, 470)));
    // Below the road's near end only grass.
    EXPECT_TRUE(near(image.pixelColor(500, 590), kGrass));

    EXPECT_TRUE(near(image.pixelColor(accentAt(0.0)), kKartAccent));
    // Moving the kart to lateral 0.5 must move the accent with it and leave grass or road at the
    // centre.
    m_state.kart.lateral = 0.5;
    const QImage right = draw();
    EXPECT_TRUE(near(right.pixelColor(accentAt(0.5)), kKartAccent));
    EXPECT_FALSE(near(right.pixelColor(accentAt(0.0)), kKartAccent));

    m_state.gameInput.connected = false;
    const QColor faded = draw().pixelColor(accentAt(0.5));
    EXPECT_FALSE(near(faded, kKartAccent)) << "a disconnected input draws the kart at half opacity";
    // Red above 150 shows the kart is faded, not gone.
    EXPECT_GT(faded.red(), 150);
}

TEST_F(KartSceneTest, CoinIsGoldWhereItIsProjectedAndTheKartCoversEntitiesAtItsLine)
{
    const KartCoin coin = addCoin(65.0, -0.5);
    // A coin one unit ahead of the kart at distance 20, drawn under the kart at its line.
    addCoin(21.0, 0.0);
    m_state.elapsedMs = 0.0;
    const QImage image = draw();
    const KartProjection projection(makeKartViewport(1000, 600), m_track, 20.0, 90.0);
    const auto at = projection.project(coin.distance, coin.lateral);
    ASSERT_TRUE(at.has_value());
    // With elapsedMs 0 the coin is drawn 3·sin(phase) below its projected point, so the sample
    // adds the same offset.
    const double bob = 3.0 * std::sin(entityPhase(coin.id));
    const QColor centre
        = image.pixelColor(static_cast<int>(std::lround(at->x)), static_cast<int>(std::lround(at->y + bob)));
    EXPECT_GT(centre.red(), 240);
    EXPECT_GT(centre.green(), 180);
    EXPECT_LT(centre.blue(), 140) << centre.name().toStdString();

    EXPECT_TRUE(near(image.pixelColor(accentAt(0.0)), kKartAccent))
        << "the kart is drawn over a coin at its line";
}

TEST_F(KartSceneTest, SurplusCoinsAreSkippedAndPassedCoinsHide)
{
    // Forty coins at distances 30 to 69 plus one at 15, behind the kart, to make draw handle more
    // coins than it shows.
    for (int i = 0; i < 40; ++i) {
        addCoin(30.0 + i, 0.0);
    }
    addCoin(15.0, 0.0);
    m_state.coins = m_coins;
    EXPECT_NO_THROW(draw());
    // Only the first coin is kept, moved behind the kart.
    m_coins.resize(1);
    m_coins[0].distance = 15.5; // 4.5 behind the kart: hidden
    const QImage image = draw();
    EXPECT_TRUE(isRoad(image.pixelColor(500, 300))) << "earlier coins released";
}

TEST_F(KartSceneTest, BurstsNeedARenderAndFadeOut)
{
    m_scene.spawnHitFeedback(0.0);
    EXPECT_EQ(m_scene.activeParticles(), 0U) << "no burst before the first render";
    draw();
    // The first render above lets bursts spawn now.
    m_scene.spawnHitFeedback(0.0);
    m_scene.spawnCoinFeedback(50.0, 0.0);
    m_scene.spawnCoinFeedback(500.0, 0.0);
    EXPECT_EQ(m_scene.activeParticles(), 15U) << "a coin out of view bursts nothing";
    // After 0.3 s every particle is still alive; after 0.5 s in total none is, so their lifetime
    // lies in between.
    m_scene.updateParticles(0.3);
    EXPECT_EQ(m_scene.activeParticles(), 15U);
    m_scene.updateParticles(0.2);
    EXPECT_EQ(m_scene.activeParticles(), 0U);
    // Twelve item bursts would exceed the pool, which holds the count at 80.
    for (int i = 0; i < 12; ++i) {
        m_scene.spawnItemFeedback(50.0, 0.0, QColor(0x61, 0xd8, 0xff));
    }
    EXPECT_EQ(m_scene.activeParticles(), 80U) << "the pool caps the particles";
}

TEST_F(KartSceneTest, MascotBlinksAndClosesItsEyesOnAHit)
{
    draw();
    EXPECT_FALSE(m_scene.mascot().showsClosedFace());
    // 4100 ms falls inside the blink, 4300 ms after it.
    m_state.elapsedMs = 4100.0;
    draw();
    EXPECT_TRUE(m_scene.mascot().showsClosedFace()) << "a 130 ms blink every 4.2 s";
    m_state.elapsedMs = 4300.0;
    draw();
    EXPECT_FALSE(m_scene.mascot().showsClosedFace());
    // The hit closes the eyes at 4300 even though the blink is over; by 4680 (4300 + 380) they are
    // open again.
    m_scene.spawnHitFeedback(4300.0);
    draw();
    EXPECT_TRUE(m_scene.mascot().showsClosedFace());
    m_state.elapsedMs = 4680.0;
    draw();
    EXPECT_FALSE(m_scene.mascot().showsClosedFace()) << "the shake lasts 380 ms";
}

/// The ghost kart is translucent where the projection puts its distance and lateral offset, behind the
/// live kart, and absent once out of view.
TEST_F(KartSceneTest, GhostKartShowsTranslucentOnTheRoadOnlyWhileInView)
{
    // The ghost draws into the scene's ghost layer, so the next draw() image includes it.
    KartGhostFigure ghost(m_scene.ghostLayer());
    const QImage plain = draw();
    const KartViewport viewport = makeKartViewport(kScreen.width(), kScreen.height());
    const KartProjection projection(
        viewport, m_track, m_state.kart.distance, m_config.spawnLookAheadDistance);
    struct Case {
        double ahead;
        double lateral;
        bool shown;
    };
    // One ghost 40 ahead at lateral 0.5 in view, one 50 beyond the look-ahead distance and one 40
    // behind the kart, both hidden.
    for (const Case c : {Case {40.0, 0.5, true}, Case {m_config.spawnLookAheadDistance + 50.0, 0.0, false},
             Case {-40.0, 0.0, false}}) {
        ghost.render({0.0, c.lateral, m_state.kart.distance + c.ahead}, m_state,
            m_config.spawnLookAheadDistance, kScreen, 1.0);
        const QImage withGhost = draw();
        if (!c.shown) {
            // A hidden ghost must leave every pixel as in the image without it.
            EXPECT_EQ(withGhost, plain) << c.ahead;
            continue;
        }
        const auto at = projection.project(m_state.kart.distance + c.ahead, c.lateral);
        ASSERT_TRUE(at.has_value());
        // Half way up the kart body, above the ground point the projection gives.
        const QPoint body(static_cast<int>(std::lround(at->x)),
            static_cast<int>(std::lround(at->y - 40.0 * viewport.scale / 720.0 * at->scale)));
        const QColor before = plain.pixelColor(body);
        const QColor after = withGhost.pixelColor(body);
        EXPECT_NE(after, before) << c.ahead;
        // Translucent: the road still shows through.
        EXPECT_FALSE(near(after, kKartAccent, 30)) << c.ahead;
        // The live kart's accent is unchanged, so the ghost does not cover it.
        EXPECT_EQ(withGhost.pixelColor(accentAt(0.0)), plain.pixelColor(accentAt(0.0)));
    }
}

} // namespace
} // namespace corvanta
