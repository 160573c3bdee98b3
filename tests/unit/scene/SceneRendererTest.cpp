/*
 * Exercises SceneRenderer and its node tree by drawing small scenes offscreen and sampling pixels.
 * A renderer holds a background colour and a stage container. Nodes are created with add<T>() on
 * the stage or on any SceneContainer, and renderImage(size, resolution) paints the background and
 * then the tree into a new image scaled by the resolution. The tests pin down draw order, alpha
 * and transform inheritance, the SceneGraphics path builder, text anchoring, textures and sprites,
 * cached graphics, the opaque-cover shortcut, drawing from the global thread pool, and subtree
 * ownership when children are removed or moved.
 */
#include "scene/render/SceneRenderer.h"

#include "scene/render/SceneGraphics.h"
#include "scene/render/SceneSprite.h"
#include "scene/render/SceneText.h"
#include "scene/render/SceneTexture.h"
#include "scene/shared/SceneColours.h"

#include <QLinearGradient>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace corvanta {
namespace {

const QColor kBackground("#08111f");

QColor pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// The container keeps ownership of the new square; the returned reference stays valid until the
// node is removed or its container is destroyed.
SceneGraphics& addSquare(SceneContainer& parent, const QRectF& rect, const QColor& color)
{
    auto& square = parent.add<SceneGraphics>();
    square.rect(rect).fill(color);
    return square;
}

TEST(SceneRendererTest, FillsTheBackgroundAtTheResolution)
{
    SceneRenderer renderer(kBackground);
    // The image is sized in device pixels: 40.5 × 2 = 81 columns and 20 × 2 = 40 rows, so (80, 39)
    // is the last pixel.
    const QImage image = renderer.renderImage(QSizeF(40.5, 20), 2.0);
    EXPECT_EQ(image.size(), QSize(81, 40));
    EXPECT_EQ(pixel(image, 80, 39), kBackground);
    // A zero width gives a null image rather than an empty painted one.
    EXPECT_TRUE(renderer.renderImage(QSizeF(0, 20), 2.0).isNull());
}

TEST(SceneRendererTest, SiblingsDrawByZIndexThenInsertionOrder)
{
    SceneRenderer renderer(Qt::black);
    // The squares overlap in columns 10–20 and 20–30, so x 15 and x 25 each show whichever of two
    // siblings draws last.
    auto& red = addSquare(renderer.stage(), QRectF(0, 0, 20, 20), Qt::red);
    addSquare(renderer.stage(), QRectF(10, 0, 20, 20), Qt::blue);
    auto& green = addSquare(renderer.stage(), QRectF(20, 0, 20, 20), Qt::green);

    QImage image = renderer.renderImage(QSizeF(40, 20), 1.0);
    EXPECT_EQ(pixel(image, 15, 10), QColor(Qt::blue)) << "later sibling on top";
    EXPECT_EQ(pixel(image, 25, 10), QColor(Qt::green));

    // Raising red above zero and lowering green below zero puts red over blue at x 15 and blue
    // over green at x 25.
    red.setZIndex(1);
    green.setZIndex(-1);
    image = renderer.renderImage(QSizeF(40, 20), 1.0);
    EXPECT_EQ(pixel(image, 15, 10), QColor(Qt::red));
    EXPECT_EQ(pixel(image, 25, 10), QColor(Qt::blue));

    red.setZIndex(0);
    green.setZIndex(0);
    image = renderer.renderImage(QSizeF(40, 20), 1.0);
    EXPECT_EQ(pixel(image, 15, 10), QColor(Qt::blue)) << "equal z-index falls back to the order of adding";
}

TEST(SceneRendererTest, AlphaMultipliesDownTheTreeAndHiddenNodesDrawNothing)
{
    SceneRenderer renderer(Qt::black);
    auto& group = renderer.stage().add<SceneContainer>();
    group.setAlpha(0.5);
    auto& square = addSquare(group, QRectF(0, 0, 10, 10), Qt::white);
    square.setAlpha(0.5);
    auto& hidden = addSquare(renderer.stage(), QRectF(10, 0, 10, 10), Qt::white);
    hidden.setVisible(false);
    auto& transparent = addSquare(renderer.stage(), QRectF(20, 0, 10, 10), Qt::white);
    // A NaN alpha must draw nothing, like the hidden square: the x 20–30 area stays black.
    transparent.setAlpha(std::numeric_limits<double>::quiet_NaN());

    const QImage image = renderer.renderImage(QSizeF(30, 10), 1.0);
    // 0.5 from the group × 0.5 from the square = 0.25 of white over black, about 255 × 0.25 ≈ 64.
    EXPECT_NEAR(pixel(image, 5, 5).red(), 64, 2);
    EXPECT_EQ(pixel(image, 15, 5), QColor(Qt::black));
    EXPECT_EQ(pixel(image, 25, 5), QColor(Qt::black));
}

TEST(SceneRendererTest, TransformsComposeFromParentToChild)
{
    SceneRenderer renderer(Qt::black);
    auto& group = renderer.stage().add<SceneContainer>();
    group.setPosition(50, 50);
    group.setScale(2.0);
    auto& bar = addSquare(group, QRectF(0, -1, 10, 2), Qt::white);
    // Rotation is in radians; a positive quarter turn sends the bar's +x axis toward +y, which is
    // down on screen.
    bar.setRotation(std::numbers::pi / 2.0);

    const QImage image = renderer.renderImage(QSizeF(100, 100), 1.0);
    // A 10 × 2 bar along +x, rotated a quarter turn clockwise and doubled: it runs from (50, 50) down
    // to (50, 70), 4 px wide.
    EXPECT_EQ(pixel(image, 50, 65), QColor(Qt::white));
    // x 65 on the row of the group origin would be lit only if the bar had not turned.
    EXPECT_EQ(pixel(image, 65, 50), QColor(Qt::black));
    EXPECT_EQ(pixel(image, 50, 75), QColor(Qt::black));
}

TEST(SceneRendererTest, GraphicsDrawGradientsArcsAndCurves)
{
    SceneRenderer renderer(Qt::black);
    auto& gradient = renderer.stage().add<SceneGraphics>();
    QLinearGradient ramp(QPointF(0, 0), QPointF(100, 0));
    ramp.setColorAt(0.0, Qt::red);
    ramp.setColorAt(1.0, Qt::blue);
    // The corner radius is 4, so the samples at x 5 and x 95 on row 10 fall inside the fill, near
    // the red and blue ends of the ramp.
    gradient.roundedRect(QRectF(0, 0, 100, 20), 4).fill(QBrush(ramp));

    // A quarter arc from the top, clockwise: it covers the upper right quadrant only.
    auto& arc = renderer.stage().add<SceneGraphics>();
    arc.arc(QPointF(50, 70), 30, -std::numbers::pi / 2.0, std::numbers::pi / 2.0)
        .stroke({Qt::green, 6.0, Qt::FlatCap});

    auto& curve = renderer.stage().add<SceneGraphics>();
    // quadTo and cubicTo extend one subpath that starts and ends at (0, 120), so the shape closes
    // and can be filled; (0, 120) itself lies on the white outline.
    curve.moveTo(QPointF(0, 120))
        .quadTo(QPointF(50, 60), QPointF(100, 120))
        .cubicTo(QPointF(100, 140), QPointF(0, 140), QPointF(0, 120))
        .fill(Qt::yellow)
        .stroke({Qt::white, 2.0});

    const QImage image = renderer.renderImage(QSizeF(100, 140), 1.0);
    EXPECT_GT(pixel(image, 5, 10).red(), 200);
    EXPECT_GT(pixel(image, 95, 10).blue(), 200);
    // 30/√2 ≈ 21.2 gives the point at 45° on the circle: (71, 48) lies in the stroked upper right
    // quadrant, and its mirror (28, 48) in the upper left does not.
    const double diagonal = 30.0 / std::numbers::sqrt2;
    EXPECT_EQ(
        pixel(image, static_cast<int>(50 + diagonal), static_cast<int>(70 - diagonal)), QColor(Qt::green));
    EXPECT_EQ(
        pixel(image, static_cast<int>(50 - diagonal), static_cast<int>(70 - diagonal)), QColor(Qt::black));
    EXPECT_EQ(pixel(image, 50, 120), QColor(Qt::yellow)) << "fill then stroke apply to the same path";
    EXPECT_EQ(pixel(image, 0, 120), QColor(Qt::white));
}

TEST(SceneRendererTest, FullSweepArcClosesTheCircle)
{
    SceneRenderer renderer(Qt::black);
    auto& ring = renderer.stage().add<SceneGraphics>();
    // A sweep of 2π from the top passes all four compass points at radius 15, and each must be
    // green.
    ring.arc(QPointF(20, 20), 15, -std::numbers::pi / 2.0, 2.0 * std::numbers::pi).stroke({Qt::green, 4.0});
    const QImage image = renderer.renderImage(QSizeF(40, 40), 1.0);
    for (const QPoint point : {QPoint(20, 5), QPoint(35, 20), QPoint(20, 35), QPoint(5, 20)})
        EXPECT_EQ(pixel(image, point.x(), point.y()), QColor(Qt::green)) << point.x() << "," << point.y();
}

TEST(SceneRendererTest, ClearStartsTheDrawingAfresh)
{
    SceneRenderer renderer(Qt::black);
    auto& drawing = renderer.stage().add<SceneGraphics>();
    drawing.rect(QRectF(0, 0, 10, 10)).fill(Qt::red);
    // clear() drops the earlier red square from both the drawing and its bounds, and returns the
    // node so the chain can go on.
    drawing.clear().rect(QRectF(10, 0, 10, 10)).fill(Qt::blue);
    const QImage image = renderer.renderImage(QSizeF(20, 10), 1.0);
    EXPECT_EQ(pixel(image, 5, 5), QColor(Qt::black));
    EXPECT_EQ(pixel(image, 15, 5), QColor(Qt::blue));
    EXPECT_EQ(drawing.bounds(), QRectF(10, 0, 10, 10));
}

TEST(SceneRendererTest, TextIsAnchoredAndOutlined)
{
    SceneRenderer renderer(Qt::black);
    QFont font;
    font.setPixelSize(40);
    font.setWeight(QFont::Bold);
    auto& text = renderer.stage().add<SceneText>(QStringLiteral("8"), font, QColor(Qt::white));
    // An anchor of 0.5, 0.5 centres the text's bounds on its own origin, which is why bounds() is
    // centred on (0, 0) before the position is applied.
    text.setAnchor(0.5, 0.5);
    text.setPosition(50, 50);
    text.setOutline(Qt::red, 6.0);

    const QRectF box = text.bounds();
    EXPECT_NEAR(box.center().x(), 0.0, 0.01);
    EXPECT_NEAR(box.center().y(), 0.0, 0.01);

    const QImage image = renderer.renderImage(QSizeF(100, 100), 1.0);
    int white = 0;
    int red = 0;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = pixel(image, x, y);
            if (color == QColor(Qt::white))
                ++white;
            if (color == QColor(Qt::red))
                ++red;
            // Every non-black pixel must lie inside the bounds moved to the position and grown by
            // 4 px: 3 px for half the 6 px outline plus one pixel of antialiasing.
            if (color != QColor(Qt::black) && !box.translated(50, 50).adjusted(-4, -4, 4, 4).contains(x, y))
                ++outside;
        }
    }
    EXPECT_GT(white, 20);
    EXPECT_GT(red, 20);
    EXPECT_EQ(outside, 0);
}

TEST(SceneRendererTest, SpritesBlitTheirTextureAtTheDrawnSize)
{
    SceneGraphics disc;
    disc.circle(QPointF(0, 0), 10).fill(Qt::green);
    // A radius-10 disc has 20 × 20 bounds, so at resolution 2 its texture is 40 × 40 pixels.
    const auto texture = SceneTexture::fromNode(disc, disc.bounds(), 2.0);
    ASSERT_EQ(texture->image().size(), QSize(40, 40));

    SceneRenderer renderer(Qt::black);
    auto& sprite = renderer.stage().add<SceneSprite>(texture);
    sprite.setPosition(20, 20);
    auto& doubled = renderer.stage().add<SceneSprite>(texture);
    doubled.setPosition(70, 30);
    doubled.setScale(2.0);

    // At resolution 2, logical (20, 20) is pixel (40, 40) and the radius 10 is 20 pixels, so +18
    // is inside and +22 outside. The doubled sprite at (70, 30) centres on (140, 60) with a
    // 40-pixel radius, hence +36 and +44.
    const QImage image = renderer.renderImage(QSizeF(100, 60), 2.0);
    EXPECT_EQ(pixel(image, 40, 40), QColor(Qt::green)) << "centre of the first sprite";
    EXPECT_EQ(pixel(image, 40 + 18, 40), QColor(Qt::green));
    EXPECT_EQ(pixel(image, 40 + 22, 40), QColor(Qt::black));
    EXPECT_EQ(pixel(image, 140 + 36, 60), QColor(Qt::green)) << "the doubled sprite covers twice the radius";
    EXPECT_EQ(pixel(image, 140 + 44, 60), QColor(Qt::black));
}

TEST(SceneRendererTest, TextureIgnoresTheSourceNodesOwnPlacement)
{
    SceneGraphics square;
    square.rect(QRectF(0, 0, 4, 4)).fill(Qt::red);
    square.setPosition(100, 100);
    square.setAlpha(0.1);
    // The node's own position and alpha are left out of the texture, so pixel (2, 2) is full red,
    // and fromNode does not alter them on the node.
    const auto texture = SceneTexture::fromNode(square, square.bounds(), 1.0);
    EXPECT_EQ(texture->image().pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(square.position(), QPointF(100, 100));
    EXPECT_DOUBLE_EQ(square.alpha(), 0.1);
    // An empty source rectangle yields a texture whose image is null.
    EXPECT_TRUE(SceneTexture::fromNode(square, QRectF(), 1.0)->image().isNull());
}

// Counts its own destruction so tests can see when a container frees a child. Copy and move are
// deleted, and drawContent draws nothing.
class CountedNode : public SceneNode {
public:
    explicit CountedNode(int& destroyed)
        : m_destroyed(destroyed)
    {
    }
    ~CountedNode() override { ++m_destroyed; }
    CountedNode(const CountedNode&) = delete;
    CountedNode& operator=(const CountedNode&) = delete;
    CountedNode(CountedNode&&) = delete;
    CountedNode& operator=(CountedNode&&) = delete;

protected:
    void drawContent(QPainter& /*painter*/, const QTransform& /*world*/, double /*alpha*/) override { }

private:
    int& m_destroyed;
};

/// The mean difference per channel between two images of one size, over the pixels either one covers.
double meanDifference(const QImage& a, const QImage& b, const QColor& background)
{
    long long difference = 0;
    long long covered = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            // Pixels showing only background in both images are skipped, so a small figure on a
            // large empty frame is not averaged toward zero.
            if (p == background && q == background)
                continue;
            ++covered;
            difference += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green())
                + std::abs(p.blue() - q.blue());
        }
    }
    // Averages over covered pixels and then over the three channels; with no covered pixel it
    // returns 0 rather than divide by zero.
    return covered == 0 ? 0.0 : static_cast<double>(difference) / static_cast<double>(covered) / 3.0;
}

TEST(SceneRendererTest, CachedGraphicsLookLikeTheirShapesWhereverTheyAreShown)
{
    // Builds the same gradient ellipse with a white stroked curve on the given stage, drawn
    // directly or, with cached set, through a cached image.
    const auto figure = [](SceneContainer& stage, bool cached) -> SceneGraphics& {
        auto& g = stage.add<SceneGraphics>();
        QLinearGradient gradient(0.0, -20.0, 0.0, 20.0);
        gradient.setColorAt(0.0, QColor(0xff, 0xd2, 0x76));
        gradient.setColorAt(1.0, QColor(0xc9, 0x6b, 0x25));
        g.ellipse(QPointF(0.0, 0.0), 30.0, 18.0).fill(gradient);
        g.moveTo(QPointF(-20.0, -4.0)).quadTo(QPointF(0.0, -16.0), QPointF(20.0, -4.0));
        g.stroke({QColor(Qt::white), 3.0});
        g.setCached(cached);
        return g;
    };
    SceneRenderer shapes(kBackground);
    SceneRenderer cached(kBackground);
    auto& drawn = figure(shapes.stage(), false);
    auto& imaged = figure(cached.stage(), true);
    // Upright, turned, at other scales (the image is drawn again) and stretched.
    const struct {
        double rotation;
        double scaleX;
        double scaleY;
    } placements[]
        = {{0.0, 1.0, 1.0}, {0.3, 1.0, 1.0}, {-0.05, 1.45, 1.45}, {0.02, 1.47, 1.47}, {0.0, 1.2, 0.9}};
    for (const auto& placement : placements) {
        for (SceneGraphics* g : {&drawn, &imaged}) {
            // Both copies get the same placement each round, so any difference between the two
            // renders comes from caching alone.
            g->setPosition(60.3, 40.6);
            g->setRotation(placement.rotation);
            g->setScale(placement.scaleX, placement.scaleY);
        }
        const QImage expected = shapes.renderImage(QSizeF(120, 80), 2.0);
        const QImage actual = cached.renderImage(QSizeF(120, 80), 2.0);
        // Resampling softens the edges a little; a shape out of place, size or colour differs by far more.
        EXPECT_LT(meanDifference(expected, actual, kBackground), 6.0)
            << placement.rotation << " " << placement.scaleX << " " << placement.scaleY;
    }

    // Changed shapes are drawn anew.
    imaged.clear().rect(QRectF(-10.0, -10.0, 20.0, 20.0)).fill(QColor(Qt::red));
    imaged.setRotation(0.0);
    imaged.setScale(1.0);
    // Pixel (120, 80) at resolution 2 is logical (60, 40), inside the new red square, which is
    // centred on the unchanged position (60.3, 40.6).
    EXPECT_EQ(pixel(cached.renderImage(QSizeF(120, 80), 2.0), 120, 80), QColor(Qt::red));
}

TEST(SceneRendererTest, TranslucentCachedGraphicsOfSeveralShapesStillShowTheirOverlaps)
{
    SceneRenderer renderer(Qt::black);
    auto& g = renderer.stage().add<SceneGraphics>();
    g.rect(QRectF(0, 0, 20, 20)).fill(QColor(Qt::red));
    g.rect(QRectF(10, 0, 20, 20)).fill(QColor(Qt::blue));
    g.setCached(true);
    // Alpha is set after caching is turned on, on a node built from two overlapping shapes.
    g.setAlpha(0.5);
    const QImage image = renderer.renderImage(QSizeF(40, 20), 1.0);
    // Each shape at half alpha: the blue over the red lets the red show through.
    EXPECT_GT(pixel(image, 15, 10).red(), 40);
    EXPECT_GT(pixel(image, 15, 10).blue(), 100);
}

TEST(SceneRendererTest, AnOpaqueFirstDrawingOverTheWholeViewTakesThePlaceOfTheBackground)
{
    SceneRenderer renderer(kBackground);
    auto& layer = renderer.stage().add<SceneContainer>();
    auto& cover = layer.add<SceneGraphics>();
    cover.rect(QRectF(0, 0, 40, 20)).fill(verticalGradient(0.0, 20.0, Qt::blue, Qt::darkBlue));
    addSquare(renderer.stage(), QRectF(0, 0, 10, 10), Qt::red);
    const QRectF view(0, 0, 40, 20);
    // The layer's first drawing is an opaque rectangle exactly over the 40 × 20 view, with no
    // transform anywhere above it, so the stage reports full cover.
    EXPECT_TRUE(renderer.stage().coversOpaquely(view));

    // Leaving the background out changes nothing that shows.
    QImage image(80, 40, QImage::Format_RGB32);
    // The image is filled green first; green would show at the corner if neither the background
    // nor the cover painted it.
    image.fill(Qt::green);
    // renderInto draws into an existing image. A corner that matches renderImage's output shows
    // that the covering gradient takes the background's place.
    renderer.renderInto(image, QSizeF(40, 20), 2.0);
    EXPECT_EQ(pixel(image, 79, 39), renderer.renderImage(QSizeF(40, 20), 2.0).pixelColor(79, 39));
    EXPECT_EQ(pixel(image, 5, 5), QColor(Qt::red));
    EXPECT_NE(pixel(image, 79, 39), QColor(Qt::green));

    // Anything less than an opaque, untransformed rectangle over the whole view keeps the background.
    EXPECT_FALSE(renderer.stage().coversOpaquely(QRectF(0, 0, 41, 20)));
    cover.setAlpha(0.99);
    EXPECT_FALSE(renderer.stage().coversOpaquely(view));
    cover.setAlpha(1.0);
    // A half-pixel offset on the parent layer leaves a sliver of the view uncovered.
    layer.setPosition(0.5, 0.0);
    EXPECT_FALSE(renderer.stage().coversOpaquely(view));
    layer.setPosition(0.0, 0.0);
    // A fill colour with alpha 200 of 255 counts as translucent even though the node's alpha is 1.
    cover.clear().rect(QRectF(0, 0, 40, 20)).fill(QColor(0, 0, 255, 200));
    EXPECT_FALSE(renderer.stage().coversOpaquely(view));
    cover.clear().ellipse(QPointF(20, 10), 40, 40).fill(QColor(Qt::blue));
    EXPECT_FALSE(renderer.stage().coversOpaquely(view)) << "only a rectangle is known to cover";
    cover.clear().rect(QRectF(0, 0, 40, 20)).fill(QColor(Qt::blue)).stroke({QColor(Qt::white), 2.0});
    EXPECT_TRUE(renderer.stage().coversOpaquely(view)) << "its outline comes after the fill";
    // A hidden cover draws nothing, so it cannot take the background's place.
    cover.setVisible(false);
    EXPECT_FALSE(renderer.stage().coversOpaquely(view));
}

TEST(SceneRendererTest, DrawsTheSameFrameWhetherCalledFromThePoolOrWhileItIsBusy)
{
    // Large enough that the raster engine splits its fills among the pool's threads when drawn elsewhere.
    const QSizeF size(480, 320);
    const auto build = [](SceneRenderer& renderer) {
        renderer.stage()
            .add<SceneGraphics>()
            .rect(QRectF(0, 0, 480, 320))
            .fill(verticalGradient(0.0, 320.0, Qt::white, Qt::darkCyan));
        addSquare(renderer.stage(), QRectF(40, 40, 200, 200), QColor(255, 0, 0, 128));
    };
    SceneRenderer reference(kBackground);
    build(reference);
    const QImage expected = reference.renderImage(size, 1.0);

    // Every pool thread draws a frame of its own (in place, being a pool thread), and this thread draws
    // while they hold the pool: nothing may wait for a thread that never comes free.
    QThreadPool* pool = QThreadPool::globalInstance();
    // Uses at least one task even if the pool reports no threads.
    const auto threads = static_cast<std::size_t>(std::max(1, pool->maxThreadCount()));
    std::vector<QImage> fromPool(threads);
    QSemaphore started;
    QSemaphore finished;
    for (std::size_t i = 0; i < threads; ++i) {
        // Each task writes only its own slot of fromPool, captured by index, so no lock is needed.
        pool->start([&, i] {
            started.release();
            SceneRenderer renderer(kBackground);
            build(renderer);
            for (int frame = 0; frame < 3; ++frame)
                fromPool[i] = renderer.renderImage(size, 1.0);
            finished.release();
        });
    }
    // Waits until every task has started, so all pool threads are occupied while this thread
    // renders.
    started.acquire(static_cast<int>(threads));
    SceneRenderer busy(kBackground);
    build(busy);
    // This render must finish while the pool is full and still match the reference frame pixel for
    // pixel.
    EXPECT_EQ(busy.renderImage(size, 1.0), expected);
    // Joins all tasks before fromPool is read.
    finished.acquire(static_cast<int>(threads));
    for (const QImage& image : fromPool)
        EXPECT_EQ(image, expected);
}

TEST(SceneRendererTest, DestroyingAContainerReleasesItsWholeSubtree)
{
    int destroyed = 0;
    {
        SceneRenderer renderer(Qt::black);
        auto& group = renderer.stage().add<SceneContainer>();
        // Two counted nodes go under the group, one of them a level deeper, and a third sits
        // directly on the stage.
        group.add<CountedNode>(destroyed);
        group.add<SceneContainer>().add<CountedNode>(destroyed);
        auto& kept = renderer.stage().add<CountedNode>(destroyed);

        // takeChild hands ownership back and detaches the node, so resetting the pointer destroys
        // only that node.
        auto taken = renderer.stage().takeChild(kept);
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(taken->parent(), nullptr);
        taken.reset();
        EXPECT_EQ(destroyed, 1);

        // removeChild destroys the group and both counted nodes beneath it, bringing the count to
        // 1 + 2 = 3.
        renderer.stage().removeChild(group);
        EXPECT_EQ(destroyed, 3);
        // Destroying the renderer at the end of the scope frees this last stage child, bringing
        // the count to 4.
        renderer.stage().add<CountedNode>(destroyed);
    }
    EXPECT_EQ(destroyed, 4);
}

TEST(SceneRendererTest, MovingANodeBetweenContainersKeepsItAlive)
{
    int destroyed = 0;
    SceneContainer first;
    SceneContainer second;
    auto& node = first.add<CountedNode>(destroyed);
    // takeChild followed by addChild moves the node to a new parent without destroying it.
    second.addChild(first.takeChild(node));
    EXPECT_EQ(first.childCount(), 0U);
    EXPECT_EQ(node.parent(), &second);
    // Taking a node that is no longer a child returns null.
    EXPECT_EQ(first.takeChild(node), nullptr);
    EXPECT_EQ(destroyed, 0);
}

} // namespace
} // namespace corvanta
