#include "scene/river_drift/RiverScene.h"

#include "games/river_drift/RiverDriftGame.h"
#include "scene/render/SceneRenderer.h"
#include "scene/river_drift/RiverGameScene.h"
#include "scene/training/GameScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace corvanta {
namespace {

const QSizeF kScreen(1000, 600);
const QColor kGrassTop(0x8f, 0xd0, 0x6e);
const QColor kWaterTop(0xa8, 0xe4, 0xee);
const QColor kCoinFront(0xff, 0xd6, 0x4f);

bool near(const QColor& actual, const QColor& expected, int tolerance)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

QPoint pixelOf(double x, double y)
{
    const RiverViewport viewport = makeRiverViewport(kScreen.width(), kScreen.height());
    const QPointF p = viewport.map(x, y);
    return {static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))};
}

/// A river scene on its own renderer, fed a freshly laid out world.
class RiverSceneTest : public ::testing::Test {
protected:
    explicit RiverSceneTest(RiverConfig config = {})
        : m_config(config)
        , m_renderer(sceneBackground("river-drift"))
        , m_scene(m_renderer.stage(), m_config)
        , m_world(m_config)
    {
        m_world.reset(4.0, {});
        m_state.gameInput = {0.0, 0.0, true, true, 0.0};
        m_state.state = SessionState::Playing;
    }

    QImage draw()
    {
        m_state.segments = m_world.segments();
        m_state.coins = m_coins;
        m_state.obstacles = m_obstacles;
        m_scene.render(m_state, kScreen, 1.0);
        return m_renderer.renderImage(kScreen, 1.0);
    }

    RiverConfig m_config;
    SceneRenderer m_renderer;
    RiverScene m_scene;
    RiverWorld m_world;
    std::vector<RiverCoin> m_coins;
    std::vector<RiverObstacle> m_obstacles;
    RiverSceneState m_state;
};

TEST(RiverViewportTest, MapsAndClampsViewFractions)
{
    const RiverViewport v = makeRiverViewport(1000.0, 600.0);
    EXPECT_EQ(v.scale, 600.0);
    EXPECT_EQ(v.safeTop, 60.0);
    EXPECT_EQ(v.map(0.5, 0.5), QPointF(500.0, 300.0));
    EXPECT_EQ(v.map(-3.0, -3.0), QPointF(-200.0, -240.0)) << "objects far above are drawn at the limits";
    EXPECT_EQ(v.map(3.0, 3.0), QPointF(1200.0, 840.0));
    EXPECT_EQ(makeRiverViewport(0.0, std::nan("")).width, 1.0);
    EXPECT_DOUBLE_EQ(riverObjectFactor(1.0), 1.12);
    EXPECT_DOUBLE_EQ(riverObjectFactor(std::nan("")), 0.82);
    EXPECT_DOUBLE_EQ(riverBoatFactor(2.0), 1.03);
}

TEST_F(RiverSceneTest, DrawsGrassRiverBoatAndCoins)
{
    RiverCoin& coin = m_coins.emplace_back();
    coin = {"coin-0", 0.5, 0.3, 0.026, "pattern-0", "straight", true};
    RiverCoin& gone = m_coins.emplace_back();
    gone = {"coin-1", 0.5, 0.45, 0.026, "pattern-0", "straight", false};
    const QImage image = draw();
    EXPECT_TRUE(near(image.pixelColor(8, 8), kGrassTop, 12)) << "grass at the top left";
    const double centre = m_world.riverCenterAt(0.02);
    EXPECT_TRUE(near(image.pixelColor(pixelOf(centre - 0.2, 0.02)), kWaterTop, 14)) << "water in the river";
    EXPECT_TRUE(near(image.pixelColor(pixelOf(0.5, 0.3)), kCoinFront, 40)) << "the coin is drawn";
    EXPECT_EQ(m_scene.drawnCoins(), 1U) << "inactive coins are not drawn live";
    const QColor boat = image.pixelColor(pixelOf(0.5, 0.74) + QPoint(0, 14));
    EXPECT_GT(boat.red(), 120) << "the boat's warm hull";
    EXPECT_LT(boat.blue(), 140);
    EXPECT_GE(m_scene.environment().visibleDecorations(), 4U);
    EXPECT_FALSE(m_scene.debugShown());
    EXPECT_DOUBLE_EQ(m_scene.boatAlpha(), 1.0);

    m_state.gameInput.connected = false;
    draw();
    EXPECT_DOUBLE_EQ(m_scene.boatAlpha(), 0.45);
}

TEST_F(RiverSceneTest, ParticlesAdvanceOnlyWhenStepped)
{
    draw();
    m_scene.spawnCoinBurst(0.5, 0.5);
    m_scene.spawnHitSplash(0.5, 0.6, 1000.0);
    m_scene.spawnWake(0.5, 0.74);
    EXPECT_EQ(m_scene.activeParticles(), 18U);
    draw();
    draw();
    EXPECT_EQ(m_scene.activeParticles(), 18U);
    m_scene.updateParticles(0.5);
    EXPECT_EQ(m_scene.activeParticles(), 12U) << "the coin burst lasts 0.45 s";
    m_scene.updateParticles(0.1);
    EXPECT_EQ(m_scene.activeParticles(), 0U);
    for (int i = 0; i < 100; ++i) {
        m_scene.spawnWake(0.5, 0.74);
    }
    EXPECT_EQ(m_scene.activeParticles(), 80U) << "the pool caps the particles";
}

class RiverDebugSceneTest : public RiverSceneTest {
protected:
    RiverDebugSceneTest()
        : RiverSceneTest([] {
            RiverConfig config;
            config.debug = true;
            return config;
        }())
    {
    }
};

TEST_F(RiverDebugSceneTest, DebugOverlayShowsTheInputBox)
{
    const QImage image = draw();
    EXPECT_TRUE(m_scene.debugShown());
    EXPECT_LT(image.pixelColor(20, 70).red(), 90) << "the dark debug panel";
}

TEST(RiverGameSceneTest, LiveGameIsDrawnThroughTheSceneFactory)
{
    RiverDriftGame game(RiverConfig {}, {}, [] { return 3U; });
    SceneRenderer renderer(sceneBackground("river-drift"));
    const auto scene = makeGameScene("river-drift", renderer.stage(), game);
    ASSERT_NE(scene, nullptr);
    game.setInput({0.0, 0.0, true, true, 0.0}, 0.0);
    game.start(0.0);
    double now = 0.0;
    while (game.state() != SessionState::Playing || now < 12000.0) {
        now += 1000.0 / 60.0;
        game.setInput({0.8, 0.0, true, true, now}, now);
        game.update(now);
        scene->render(now, kScreen, 1.0);
    }
    const auto& river = dynamic_cast<const RiverGameScene&>(*scene).scene();
    EXPECT_GT(river.activeParticles(), 0U) << "the wake follows the boat";
    EXPECT_GT(river.drawnCoins(), 0U);
    const QImage image = renderer.renderImage(kScreen, 1.0);
    EXPECT_FALSE(image.isNull());
}

} // namespace
} // namespace corvanta
