/*
 * Checks how river drift is drawn: viewport mapping and size factors, a RiverScene rendered from a
 * RiverWorld, particles stepped by hand, bank decorations compared with the shapes they were
 * cached from, the debug overlay, and a live game drawn through makeGameScene. For scene tests,
 * the fixture sets m_state, and draw() copies the world's segments and the test's coins and
 * obstacles into it, renders the scene, then rasterises the renderer's stage. Coin and obstacle
 * edits must therefore come before draw().
 */
#include "scene/river_drift/RiverScene.h"

#include "games/river_drift/RiverDriftGame.h"
#include "scene/render/SceneContainer.h"
#include "scene/render/SceneGraphics.h"
#include "scene/render/SceneRenderer.h"
#include "scene/river_drift/RiverBankDecorations.h"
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
    // True when every channel lies within tolerance of the expected colour.
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

QPoint pixelOf(double x, double y)
{
    // Uses the same viewport as kScreen, so view fractions map to the pixels that draw() produces.
    const RiverViewport viewport = makeRiverViewport(kScreen.width(), kScreen.height());
    const QPointF p = viewport.map(x, y);
    return {static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))};
}

/// A river scene on its own renderer, fed a freshly laid out world.
class RiverSceneTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order, and the renderer, scene and world all take
    // m_config. m_config must stay declared first, or they would read an uninitialised
    // configuration.
    explicit RiverSceneTest(RiverConfig config = {})
        : m_config(config)
        , m_renderer(sceneBackground("river-drift"))
        , m_scene(m_renderer.stage(), m_config)
        , m_world(m_config)
    {
        // Lays out the world whose segments draw() passes on to the scene.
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
    // For 1000x600, scale is the height (600) and safeTop is 60. The point (0.5, 0.5) maps to
    // (500, 300).
    EXPECT_EQ(v.scale, 600.0);
    EXPECT_EQ(v.safeTop, 60.0);
    EXPECT_EQ(v.map(0.5, 0.5), QPointF(500.0, 300.0));
    // Fractions are clamped before mapping: x = −3 ends at −0.2 × 1000 and y = −3 at −0.4 × 600.
    // At the other end, 3 ends at 1.2 × 1000 and 1.4 × 600.
    EXPECT_EQ(v.map(-3.0, -3.0), QPointF(-200.0, -240.0)) << "objects far above are drawn at the limits";
    EXPECT_EQ(v.map(3.0, 3.0), QPointF(1200.0, 840.0));
    // A zero width with a NaN height still yields a width of 1.0, and riverObjectFactor maps NaN
    // to 0.82.
    EXPECT_EQ(makeRiverViewport(0.0, std::nan("")).width, 1.0);
    EXPECT_DOUBLE_EQ(riverObjectFactor(1.0), 1.12);
    EXPECT_DOUBLE_EQ(riverObjectFactor(std::nan("")), 0.82);
    EXPECT_DOUBLE_EQ(riverBoatFactor(2.0), 1.03);
}

TEST_F(RiverSceneTest, DrawsGrassRiverBoatAndCoins)
{
    RiverCoin& coin = m_coins.emplace_back();
    // The last field marks the coin as active; the second coin below is inactive and must not
    // count among the drawn coins.
    coin = {"coin-0", 0.5, 0.3, 0.026, "pattern-0", "straight", true};
    RiverCoin& gone = m_coins.emplace_back();
    gone = {"coin-1", 0.5, 0.45, 0.026, "pattern-0", "straight", false};
    const QImage image = draw();
    EXPECT_TRUE(near(image.pixelColor(8, 8), kGrassTop, 12)) << "grass at the top left";
    // Samples 0.2 to the left of the river's centre near the top of the view, so the pixel falls
    // on water.
    const double centre = m_world.riverCenterAt(0.02);
    EXPECT_TRUE(near(image.pixelColor(pixelOf(centre - 0.2, 0.02)), kWaterTop, 14)) << "water in the river";
    EXPECT_TRUE(near(image.pixelColor(pixelOf(0.5, 0.3)), kCoinFront, 40)) << "the coin is drawn";
    EXPECT_EQ(m_scene.drawnCoins(), 1U) << "inactive coins are not drawn live";
    // Reads 14 px below the boat's mapped position at (0.5, 0.74) to land on its hull.
    const QColor boat = image.pixelColor(pixelOf(0.5, 0.74) + QPoint(0, 14));
    EXPECT_GT(boat.red(), 120) << "the boat's warm hull";
    EXPECT_LT(boat.blue(), 140);
    EXPECT_GE(m_scene.environment().visibleDecorations(), 4U);
    EXPECT_FALSE(m_scene.debugShown());
    EXPECT_DOUBLE_EQ(m_scene.boatAlpha(), 1.0);

    m_state.gameInput.connected = false;
    draw();
    // With the input marked as disconnected, the boat is drawn at alpha 0.45.
    EXPECT_DOUBLE_EQ(m_scene.boatAlpha(), 0.45);
}

TEST_F(RiverSceneTest, ParticlesAdvanceOnlyWhenStepped)
{
    draw();
    m_scene.spawnCoinBurst(0.5, 0.5);
    m_scene.spawnHitSplash(0.5, 0.6, 1000.0);
    m_scene.spawnWake(0.5, 0.74);
    // The coin burst, hit splash and wake together hold 18 particles. Rendering alone must not age
    // them.
    EXPECT_EQ(m_scene.activeParticles(), 18U);
    draw();
    draw();
    EXPECT_EQ(m_scene.activeParticles(), 18U);
    m_scene.updateParticles(0.5);
    // The 6 burst particles expire within the 0.5 s step; the other 12 survive 0.5 s but are gone
    // after a further 0.1 s.
    EXPECT_EQ(m_scene.activeParticles(), 12U) << "the coin burst lasts 0.45 s";
    m_scene.updateParticles(0.1);
    EXPECT_EQ(m_scene.activeParticles(), 0U);
    for (int i = 0; i < 100; ++i) {
        m_scene.spawnWake(0.5, 0.74);
    }
    // A hundred wakes would exceed the pool, which stops at 80 particles.
    EXPECT_EQ(m_scene.activeParticles(), 80U) << "the pool caps the particles";
}

/// The bank clusters drawn as vector shapes in turned and mirrored containers, as the description of the
/// scene gives them: what the cached textures must look like.
QImage bankPairAsShapes(const RiverSegment& segment, int slot, const RiverViewport& v, double ratio)
{
    // A white background lets the caller tell covered pixels from empty ones.
    SceneRenderer renderer(Qt::white);
    auto& pair = renderer.stage().add<SceneContainer>();
    const double middle = segment.y + segment.height / 2.0;
    // For example, a 900 px view gives 900 / 720 = 1.25, which is then multiplied by the
    // decoration factor at the segment's middle; 0.55 is the floor.
    const double scale = std::max(0.55, v.scale / 720.0) * riverDecorationFactor(middle);
    // The distance from the centre to each bank in pair units: half the river's width in pixels,
    // divided by the scale, plus 32.
    const double offset = ratio * v.width / 2.0 / scale + 32.0;
    pair.setPosition(v.map(segment.endCenterX, middle));
    pair.setScale(scale);
    // Variant 2 is drawn unrotated; each step away from it turns the pair by 0.018 rad.
    pair.setRotation((segment.decorationVariant - 2) * 0.018);
    auto& left = pair.add<SceneContainer>();
    auto& right = pair.add<SceneContainer>();
    drawBankCluster(left.add<SceneGraphics>(), slot);
    // The right bank draws slot + 2 and is mirrored horizontally by the scale of (−1, 1) below.
    drawBankCluster(right.add<SceneGraphics>(), slot + 2);
    left.setPosition(-offset, 0.0);
    right.setPosition(offset, 0.0);
    right.setScale(-1.0, 1.0);
    return renderer.renderImage(QSizeF(v.width, v.height), 1.0);
}

TEST(RiverBankDecorationsTest, TexturedClustersMatchTheShapesTheyWereDrawnFrom)
{
    const RiverViewport v = makeRiverViewport(1440.0, 900.0);
    const double ratio = RiverConfig {}.riverWidthRatio;
    // Every turn, every colouring of both sides, near the top and the bottom of the view.
    for (int slot = 0; slot < 6; ++slot) {
        for (int variant = 0; variant <= 4; ++variant) {
            // The slots before this one follow segments far below the view.
            std::vector<RiverSegment> segments(
                static_cast<std::size_t>(slot + 1), {"gone", 5.0, 0.2, 0.5, 0.5, 0});
            // Even slots put the visible segment near the top (y = 0.05) and odd slots near the
            // bottom (y = 0.75). endCenterX moves from 0.45 to 0.53 with the variant.
            segments.back() = {"s", slot % 2 == 0 ? 0.05 : 0.75, 0.2, 0.5, 0.45 + 0.02 * variant, variant};
            SceneRenderer renderer(Qt::white);
            RiverBankDecorations decorations(renderer.stage(), 6, ratio);
            decorations.render(v, segments, 1.0);
            EXPECT_EQ(decorations.visiblePairs(), 1U);
            const QImage textured = renderer.renderImage(QSizeF(v.width, v.height), 1.0);
            const QImage shapes = bankPairAsShapes(segments.back(), slot, v, ratio);
            long long difference = 0;
            int covered = 0;
            for (int y = 0; y < shapes.height(); ++y) {
                for (int x = 0; x < shapes.width(); ++x) {
                    const QColor a = textured.pixelColor(x, y);
                    const QColor b = shapes.pixelColor(x, y);
                    // Only pixels the vector shapes actually cover enter the average, so a large
                    // white area cannot dilute a difference.
                    covered += b != QColor(Qt::white) ? 1 : 0;
                    difference += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                        + std::abs(a.blue() - b.blue());
                }
            }
            ASSERT_GT(covered, 2000) << "slot " << slot << " variant " << variant;
            // Sizes come from a ladder 8 % apart, so edges may shift by a pixel; a wrong colour, side or
            // place differs by well over a hundred.
            EXPECT_LT(static_cast<double>(difference) / covered, 24.0)
                << "slot " << slot << " variant " << variant;
        }
    }
}

TEST(RiverBankDecorationsTest, PairsOutsideTheViewOrWithoutASegmentAreHidden)
{
    const RiverViewport v = makeRiverViewport(1000.0, 600.0);
    SceneRenderer renderer(Qt::white);
    RiverBankDecorations decorations(renderer.stage(), 4, RiverConfig {}.riverWidthRatio);
    const std::vector<RiverSegment> segments {
        {"above", -0.5, 0.3, 0.5, 0.5, 0}, {"in", 0.4, 0.2, 0.5, 0.5, 1}, {"below", 1.15, 0.2, 0.5, 0.5, 2}};
    decorations.render(v, segments, 1.0);
    EXPECT_EQ(decorations.visiblePairs(), 1U) << "one segment in view; the fourth slot has none";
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
    // At (20, 70), a red channel below 90 marks the dark debug panel behind the input box.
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
    // Runs 60 Hz frames until the game is Playing and at least 12 s have passed, so the wake and
    // coins have had time to appear.
    while (game.state() != SessionState::Playing || now < 12000.0) {
        now += 1000.0 / 60.0;
        game.setInput({0.8, 0.0, true, true, now}, now);
        game.update(now);
        scene->render(now, kScreen, 1.0);
    }
    // The reference form of dynamic_cast throws std::bad_cast if the factory returned a different
    // scene type.
    const auto& river = dynamic_cast<const RiverGameScene&>(*scene).scene();
    EXPECT_GT(river.activeParticles(), 0U) << "the wake follows the boat";
    EXPECT_GT(river.drawnCoins(), 0U);
    const QImage image = renderer.renderImage(kScreen, 1.0);
    EXPECT_FALSE(image.isNull());
}

} // namespace
} // namespace corvanta
