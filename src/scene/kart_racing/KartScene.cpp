/*
 * Draws the pseudo-3D kart race view. The constructor builds a fixed node tree under one root,
 * with sprite pools for coins, obstacles and items and a fixed particle pool; the destructor
 * removes that root from the stage. Each render that has a track builds a KartProjection from the
 * viewport, the kart's distance and the look-ahead. It then rebuilds cached textures only when the
 * scale or resolution changed and redraws in a fixed order: sky and hills, road, foreground road,
 * finish line, guard rails, speed lines, entities, kart, particles, overlay. The road pieces all
 * append to one graphics node, which is cleared once per render, and each colour group ends with a
 * single fill.
 */
#include "scene/kart_racing/KartScene.h"

#include "scene/kart_racing/KartPalette.h"
#include "scene/render/SceneContainer.h"
#include "scene/render/SceneGraphics.h"
#include "scene/render/SceneSprite.h"
#include "scene/render/SceneText.h"
#include "scene/render/SceneTexture.h"
#include "scene/shared/SceneColours.h"
#include "training/TrainingFormat.h"

#include <QFont>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace corvanta {

using namespace kart_palette;

namespace {

// The visible road is cut into this many slices between the horizon and the kart line. The stripes
// alternate every kStripeLength units of track distance.
constexpr int kRoadSlices = 36;
constexpr double kStripeLength = 12.0;

QFont sceneFont(int pixelSize)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::ExtraBold);
    return font;
}

int stripeOf(double distance)
{
    // floor keeps the stripe index steady across zero: distance 25 gives stripe 2, and −1 gives −1
    // rather than 0.
    return static_cast<int>(std::floor(distance / kStripeLength));
}

bool isOdd(int stripe)
{
    // Works for negative stripes too: −3 % 2 is −1, which is not zero, so −3 counts as odd.
    return stripe % 2 != 0;
}

/// Centre line on stripes whose index modulo 3 is not 1 (negative indices counted the same way).
bool hasCentreLine(int stripe)
{
    // C++ % keeps the dividend's sign, so adding 3 and taking % 3 again maps any index to 0..2.
    // Stripe −2 gives (−2 + 3) % 3 = 1, so it has no line; stripe 5 gives 2, so it has one.
    return ((stripe % 3) + 3) % 3 != 1;
}

void quad(SceneGraphics& g, QPointF a, QPointF b, QPointF c, QPointF d)
{
    const std::array<QPointF, 4> points {a, b, c, d};
    // Only adds the four corners to g's current path; the caller fills later, together with the
    // other shapes of the same colour.
    g.polygon(points);
}

/// A road piece between a far and a near edge, drawn as curbs, road and centre line in stripe colours.
struct RoadBand {
    RoadSlice far;
    RoadSlice near;
    int stripe = 0;
};

/// The outline through every band's left edges (far to near) and back along the right edges.
void outline(SceneGraphics& g, const std::vector<RoadBand>& bands, double curbFactor)
{
    std::vector<QPointF> points;
    points.reserve(bands.size() * 2 + 2);
    // Requires at least one band, because front() is read. A curbFactor of 1 widens the outline by
    // the curbs; 0 gives the bare road edge.
    points.emplace_back(
        bands.front().far.left - curbFactor * bands.front().far.curbWidth, bands.front().far.y);
    for (const RoadBand& band : bands) {
        points.emplace_back(band.near.left - curbFactor * band.near.curbWidth, band.near.y);
    }
    for (auto band = bands.rbegin(); band != bands.rend(); ++band) {
        points.emplace_back(band->near.right + curbFactor * band->near.curbWidth, band->near.y);
    }
    points.emplace_back(
        bands.front().far.right + curbFactor * bands.front().far.curbWidth, bands.front().far.y);
    g.polygon(points);
}

void drawBands(SceneGraphics& g, const std::vector<RoadBand>& bands)
{
    // With no bands, nothing is added and no fill runs.
    if (bands.empty()) {
        return;
    }
    // The even colour fills the whole strip once and the odd stripes go on top: stripe joins then show
    // no antialiased seam of the grass below. Each colour is a single fill.
    outline(g, bands, 1.0);
    g.fill(kCurbWhite);
    // A fill without a new shape would repaint the previous path, so colours without shapes are skipped.
    const bool anyOdd
        = std::any_of(bands.begin(), bands.end(), [](const RoadBand& b) { return isOdd(b.stripe); });
    const bool anyLine
        = std::any_of(bands.begin(), bands.end(), [](const RoadBand& b) { return hasCentreLine(b.stripe); });
    for (const RoadBand& band : bands) {
        // Odd stripes get a curb-wide quad that is filled red over the white base.
        if (isOdd(band.stripe)) {
            quad(g, {band.far.left - band.far.curbWidth, band.far.y},
                {band.far.right + band.far.curbWidth, band.far.y},
                {band.near.right + band.near.curbWidth, band.near.y},
                {band.near.left - band.near.curbWidth, band.near.y});
        }
    }
    if (anyOdd) {
        g.fill(kCurbRed);
    }
    outline(g, bands, 0.0);
    g.fill(kRoad);
    for (const RoadBand& band : bands) {
        if (isOdd(band.stripe)) {
            quad(g, {band.far.left, band.far.y}, {band.far.right, band.far.y}, {band.near.right, band.near.y},
                {band.near.left, band.near.y});
        }
    }
    if (anyOdd) {
        g.fill(kRoadShade);
    }
    for (const RoadBand& band : bands) {
        if (!hasCentreLine(band.stripe)) {
            continue;
        }
        const double farHalf = std::max(1.0, 0.018 * band.far.halfWidth);
        const double nearHalf = std::max(1.0, 0.018 * band.near.halfWidth);
        quad(g, {band.far.centre - farHalf, band.far.y}, {band.far.centre + farHalf, band.far.y},
            {band.near.centre + nearHalf, band.near.y}, {band.near.centre - nearHalf, band.near.y});
    }
    if (anyLine) {
        // kRoadLine is mixed with kRoad via over at 0.72, giving the line's final colour.
        g.fill(over(kRoadLine, 0.72, kRoad));
    }
}

double speedRatio(const KartConfig& config, double speed)
{
    // Linear position of the speed between the config's minimum and maximum, clamped. With
    // minSpeed 10 and maxSpeed 30, a speed of 20 gives 0.5.
    return clamp((speed - config.minSpeed) / (config.maxSpeed - config.minSpeed), 0.0, 1.0);
}

} // namespace

KartScene::KartScene(SceneContainer& stage, KartConfig config)
    : m_config(std::move(config))
    , m_stage(stage)
    , m_root(stage.add<SceneContainer>())
    , m_sky(m_root.add<SceneGraphics>())
    , m_hills(m_root.add<SceneSprite>())
    , m_land(m_root.add<SceneGraphics>())
    , m_road(m_root.add<SceneGraphics>())
    , m_speedLines(m_root.add<SceneGraphics>())
    , m_entities(m_root.add<SceneContainer>())
    , m_effects(m_root.add<SceneContainer>())
    , m_ghostLayer(m_root.add<SceneContainer>())
    , m_halo(m_root.add<SceneSprite>())
    , m_kart(m_root)
    , m_overlay(m_root.add<SceneGraphics>())
    , m_countdown(m_root.add<SceneText>(QString(), sceneFont(72), QColor(Qt::white)))
    , m_finish(m_root.add<SceneText>(QStringLiteral("完成！"), sceneFont(54), QColor(0xff, 0xf2, 0xa8)))
    , m_coins(m_entities, static_cast<std::size_t>(countOf(m_config.coinPoolSize)))
    , m_obstacles(m_entities, static_cast<std::size_t>(countOf(m_config.obstaclePoolSize)))
    , m_items(m_entities, static_cast<std::size_t>(countOf(m_config.itemPoolSize)))
{
    // Clouds sit between the sky and the hills.
    for (SceneSprite*& cloud : m_clouds) {
        // Six cloud sprites are added after the other root children, so they rely on the z index
        // rather than on their add order.
        cloud = &m_root.add<SceneSprite>();
        cloud->setZIndex(-1);
        cloud->setAlpha(0.78);
    }
    m_sky.setZIndex(-2);
    // The halo stays hidden until drawKart sees an active shield.
    m_halo.setVisible(false);
    m_countdown.setOutline(QColor(0x19, 0x4e, 0x70), 8.0);
    m_countdown.setAnchor(0.5, 0.5);
    m_countdown.setVisible(false);
    m_finish.setOutline(QColor(0x24, 0x5f, 0x8e), 8.0);
    m_finish.setAnchor(0.5, 0.5);
    m_finish.setVisible(false);
    // The particle pool has a fixed size taken from the config. Each particle owns a hidden
    // graphics node under the effects container.
    m_particles.resize(static_cast<std::size_t>(countOf(m_config.particlePoolSize)));
    for (Particle& particle : m_particles) {
        particle.node = &m_effects.add<SceneGraphics>();
        particle.node->setVisible(false);
    }
}

KartScene::~KartScene()
{
    // Removes the whole node tree from the stage that outlives this scene.
    m_stage.removeChild(m_root);
}

void KartScene::setVisible(bool visible)
{
    m_root.setVisible(visible);
}

void KartScene::render(const KartSceneState& state, QSizeF size, double resolution)
{
    // Without a track nothing is redrawn and the cached viewport, track and kart keep their
    // previous values.
    if (state.track == nullptr) {
        return;
    }
    const KartViewport viewport = makeKartViewport(size.width(), size.height());
    const double kartDistance = state.kart.distance;
    const KartProjection projection(viewport, *state.track, kartDistance, m_config.spawnLookAheadDistance);
    m_lastViewport = viewport;
    m_lastTrack = state.track;
    m_lastKart = state.kart;

    // The figure scale is viewport.scale / 720, the same factor drawKart gives the kart.
    buildTextures(viewport.scale / 720.0, resolution);
    // The largest sprite: an item at the kart line at the top of its pulse.
    m_textures.build(viewport.scale * 0.105 * KartProjection::spriteScaleAt(1.0) * 1.06, resolution);

    drawEnvironment(projection, kartDistance);
    // The road node is cleared only here. The foreground road, finish line and guard rails are
    // appended after the bands and paint over them.
    m_road.clear();
    drawRoad(projection, kartDistance);
    drawForegroundRoad(projection, kartDistance);
    drawFinishLine(projection, kartDistance);
    drawGuardRails(projection);
    drawSpeedLines(state, viewport);
    drawEntities(state, projection);
    drawKart(state, projection);
    drawParticles();
    drawOverlay(state, viewport);
}

void KartScene::buildTextures(double figureScale, double resolution)
{
    // The textures are rebuilt only when the figure scale or resolution changes exactly; otherwise
    // the existing cloud and halo textures are reused.
    if (figureScale == m_builtFigureScale && resolution == m_builtResolution) {
        return;
    }
    m_builtFigureScale = figureScale;
    m_builtResolution = resolution;
    // Clouds and halo are the same shapes every frame: drawn once, blitted after.
    SceneGraphics cloud;
    // One fill per circle: overlapping circles in one path would cut holes.
    cloud.circle(QPointF(0.0, 0.0), 22.0).fill(QColor(Qt::white));
    cloud.circle(QPointF(25.0, -8.0), 29.0).fill(QColor(Qt::white));
    cloud.circle(QPointF(56.0, 0.0), 21.0).fill(QColor(Qt::white));
    const auto cloudTexture = SceneTexture::fromNode(cloud, cloud.bounds(), resolution);
    for (SceneSprite* sprite : m_clouds) {
        sprite->setTexture(cloudTexture);
    }
    // The halo radius follows the figure scale: a viewport scale of 720 gives 92. The two
    // concentric circles share one path, so the inner one cuts out a ring 4 units wide over the
    // faint disc.
    const double radius = 92.0 * figureScale;
    SceneGraphics halo;
    halo.circle(QPointF(0.0, 0.0), radius - 2.0).fill(withAlpha(kShield, 0.1));
    halo.circle(QPointF(0.0, 0.0), radius + 2.0)
        .circle(QPointF(0.0, 0.0), radius - 2.0)
        .fill(withAlpha(QColor(0xb9, 0xf3, 0xff), 0.78));
    m_halo.setTexture(SceneTexture::fromNode(halo, halo.bounds(), resolution));
}

void KartScene::drawEnvironment(const KartProjection& projection, double kartDistance)
{
    const KartViewport& v = projection.viewport();
    m_sky.clear();
    m_sky.rect(QRectF(0.0, 0.0, v.width, v.horizonY)).fill(kSkyTop);
    m_sky.rect(QRectF(0.0, 0.62 * v.horizonY, v.width, 0.38 * v.horizonY))
        .fill(over(kSkyBottom, 0.72, kSkyTop));

    // The remainder keeps the dividend's sign, so clouds drift left from 0.
    const double offset = -std::fmod(kartDistance * 0.6, std::max(1.0, v.width + 240.0));
    // Six clouds, for a = −1..4, fill indices 0..5 spaced width / 3 + 80 apart. Odd a, including
    // −1 because −1 % 2 is −1, sits lower at 0.38 of the horizon height.
    for (int a = -1; a <= 4; ++a) {
        const double x = offset + a * (v.width / 3.0 + 80.0);
        const double y = v.horizonY * (a % 2 != 0 ? 0.38 : 0.22);
        m_clouds[static_cast<std::size_t>(a + 1)]->setPosition(x, y);
    }

    // A long jagged outline is slow to rasterise and only changes with the screen: drawn once per size.
    const QSizeF size(v.width, v.height);
    // The hills are redrawn only when the screen size or the built resolution changes.
    if (size != m_hillsSize || m_builtResolution != m_hillsResolution) {
        m_hillsSize = size;
        m_hillsResolution = m_builtResolution;
        std::vector<QPointF> outline {{0.0, v.horizonY}, {0.0, v.horizonY - 32.0}};
        // Every 80 px gets a peak and a valley. Peak heights cycle through 24, 33 and 42 above the
        // horizon, and the valleys sit at 20. At a = 160, step is 2, so the peak at x = 200 is 42
        // high.
        for (double a = 0.0; a <= v.width + 80.0; a += 80.0) {
            const int step = static_cast<int>(a / 80.0) % 3;
            outline.emplace_back(a + 40.0, v.horizonY - (24.0 + 9.0 * step));
            outline.emplace_back(a + 80.0, v.horizonY - 20.0);
        }
        // The outline drops back to the horizon at its last x, which closes the shape along the
        // ground.
        outline.emplace_back(outline.back().x(), v.horizonY);
        SceneGraphics hills;
        hills.polygon(outline).fill(kHills);
        m_hills.setTexture(SceneTexture::fromNode(hills, hills.bounds(), m_hillsResolution));
    }
    m_land.clear();
    m_land.rect(QRectF(0.0, v.horizonY, v.width, v.height - v.horizonY)).fill(kGrassLight);
}

void KartScene::drawRoad(const KartProjection& projection, double kartDistance)
{
    const double visible = projection.visibleDistance();
    std::array<RoadSlice, kRoadSlices + 1> edges;
    std::array<double, kRoadSlices + 1> aheads {};
    // Edge 0 is the far edge at the horizon (depth 0, distance ahead = visible) and edge 36 is the
    // kart line (depth 1, distance ahead 0). With visible = 360, edge 18 sits at depth 0.5, 180
    // ahead.
    for (int e = 0; e <= kRoadSlices; ++e) {
        const double depth = static_cast<double>(e) / kRoadSlices;
        aheads[static_cast<std::size_t>(e)] = (1.0 - depth) * visible;
        edges[static_cast<std::size_t>(e)] = projection.sliceAt(aheads[static_cast<std::size_t>(e)], depth);
    }
    std::vector<RoadBand> bands;
    bands.reserve(kRoadSlices);
    for (std::size_t c = 0; c < kRoadSlices; ++c) {
        // Band c runs from edge c (far) to edge c + 1 (near) and takes its stripe from the near
        // edge's track distance.
        bands.push_back({edges[c], edges[c + 1], stripeOf(kartDistance + aheads[c + 1])});
    }
    drawBands(m_road, bands);
}

void KartScene::drawForegroundRoad(const KartProjection& projection, double kartDistance)
{
    const KartViewport& v = projection.viewport();
    // The road is continued below the kart line down to roadBottomY. It widens by 6%, but never
    // beyond 49% of the screen width each side, and its curb is at least 6.5% of that half width.
    const RoadSlice top = projection.sliceAt(0.0, 1.0);
    RoadSlice bottom;
    bottom.halfWidth = std::min(0.49 * v.width, 1.06 * top.halfWidth);
    bottom.centre = top.centre;
    bottom.curbWidth = std::max(top.curbWidth, 0.065 * bottom.halfWidth);
    bottom.left = bottom.centre - bottom.halfWidth;
    bottom.right = bottom.centre + bottom.halfWidth;
    bottom.y = v.roadBottomY;
    // This one band uses the stripe at the kart's own distance, so it matches the nearest band of
    // the main road.
    drawBands(m_road, {{top, bottom, stripeOf(kartDistance)}});
}

void KartScene::drawFinishLine(const KartProjection& projection, double kartDistance)
{
    const double visible = projection.visibleDistance();
    // o is the track left before the finish. The gate is drawn from 5 units behind the kart up to
    // the visible distance ahead. The negated test also rejects a NaN distance.
    const double o = m_config.trackLength - kartDistance;
    if (!(o >= -5.0 && o <= visible)) {
        return;
    }
    // Example: visible = 400 and o = 100 give depth 0.75, a checker band 18.5 tall and posts
    // 111.25 tall.
    const double depth = clamp(1.0 - std::max(0.0, o) / visible, 0.0, 1.0);
    const RoadSlice slice = projection.sliceAt(std::max(0.0, o), depth);
    const double band = std::max(3.0, 5.0 + 18.0 * depth);
    // Ten checker columns span the road's full width in two rows.
    const double cell = 2.0 * slice.halfWidth / 10.0;
    const double rowHeight = band / 2.0;
    SceneGraphics& g = m_road;
    // All white cells go into one path and one fill, then all dark cells into another. Each cell
    // is padded by 0.5 on every side, so neighbours overlap.
    for (const bool white : {true, false}) {
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 10; ++column) {
                if (((row + column) % 2 == 0) != white) {
                    continue;
                }
                g.rect(QRectF(slice.left + column * cell - 0.5, slice.y - band + row * rowHeight - 0.5,
                    cell + 1.0, rowHeight + 1.0));
            }
        }
        g.fill(white ? QColor(Qt::white) : kGateDark);
    }
    // The posts grow from 25 at the horizon to 140 at the kart line, and the banner rests on top
    // of them.
    const double postHeight = 25.0 + 115.0 * depth;
    const double postTop = slice.y - postHeight;
    g.rect(QRectF(slice.left - 8.0, postTop, 8.0, postHeight))
        .rect(QRectF(slice.right, postTop, 8.0, postHeight))
        .fill(QColor(Qt::white));
    const double bannerWidth = 0.84 * slice.halfWidth;
    g.roundedRect(QRectF(slice.centre - bannerWidth / 2.0, postTop - 18.0, bannerWidth, 23.0), 7.0)
        .fill(kGateBanner);
}

void KartScene::drawGuardRails(const KartProjection& projection)
{
    const double visible = projection.visibleDistance();
    SceneGraphics& g = m_road;
    // Fixed depths: the posts stand still while the stripes scroll past them.
    for (int a = 2; a <= 16; a += 2) {
        const double depth = a / 18.0;
        const RoadSlice slice = projection.sliceAt((1.0 - depth) * visible, depth);
        const double height = 4.0 + 22.0 * depth;
        const double width = 4.0 + 5.0 * depth;
        g.rect(QRectF(slice.left - slice.curbWidth - 3.0, slice.y - height, width, height))
            .rect(QRectF(slice.right + slice.curbWidth - 1.0, slice.y - height, width, height));
    }
    g.fill(kRail);
}

void KartScene::drawEntities(const KartSceneState& state, const KartProjection& projection)
{
    const KartViewport& v = projection.viewport();
    const double t = state.elapsedMs;
    // The texture level is picked by the sprite's on-screen size. The z index is depth × 1000
    // rounded, so depth 0.5 gives 500 and nearer entities stack above farther ones.
    auto place = [&](SceneSprite& sprite, KartArt art, double side, double x, double y, double depth) {
        const KartTextures::Level& level = m_textures.pick(art, side);
        sprite.setTexture(level.texture);
        sprite.setScale(level.spriteScale);
        sprite.setPosition(x, y);
        sprite.setZIndex(static_cast<int>(std::lround(depth * 1000.0)));
    };

    // Between beginFrame and releaseMissing, each shown entity acquires a sprite by its id. If
    // acquire returns null, that entity is skipped this frame.
    m_coins.beginFrame();
    for (const KartCoin& coin : state.coins) {
        // Inactive entities and any that project out of view are skipped without acquiring a
        // sprite.
        const auto projected = coin.active ? projection.project(coin.distance, coin.lateral) : std::nullopt;
        if (!projected) {
            continue;
        }
        if (SceneSprite* sprite = m_coins.acquire(coin.id)) {
            // Coins bob by up to 3 px. Each id has its own phase, so neighbouring coins do not
            // move in step.
            const double bob = 3.0 * std::sin(t / 320.0 + entityPhase(coin.id));
            place(*sprite, KartArt::Coin, v.scale * 0.075 * projected->scale, projected->x,
                projected->y + bob, projected->depth);
        }
    }
    m_coins.releaseMissing();

    m_obstacles.beginFrame();
    for (const KartObstacle& obstacle : state.obstacles) {
        const auto projected
            = obstacle.active ? projection.project(obstacle.distance, obstacle.lateral) : std::nullopt;
        if (!projected) {
            continue;
        }
        if (SceneSprite* sprite = m_obstacles.acquire(obstacle.id)) {
            const KartArt art = obstacleArt(obstacle.obstacleType);
            // Puddles are drawn at 0.105 of the viewport scale and other obstacles at 0.09.
            // Obstacles that were hit stay on the road at 0.48 alpha.
            const double factor = art == KartArt::Puddle ? 0.105 : 0.09;
            place(*sprite, art, v.scale * factor * projected->scale, projected->x, projected->y,
                projected->depth);
            sprite->setAlpha(obstacle.hit ? 0.48 : 1.0);
        }
    }
    m_obstacles.releaseMissing();

    m_items.beginFrame();
    for (const KartItem& item : state.items) {
        const auto projected = item.active ? projection.project(item.distance, item.lateral) : std::nullopt;
        if (!projected) {
            continue;
        }
        if (SceneSprite* sprite = m_items.acquire(item.id)) {
            // Items pulse by ±6% in size, which is the 1.06 headroom reserved for the largest
            // texture in render.
            const double pulse = 1.0 + 0.06 * std::sin(t / 220.0 + entityPhase(item.id));
            place(*sprite, itemArt(item.itemType), v.scale * 0.09 * projected->scale * pulse, projected->x,
                projected->y - 3.0, projected->depth);
        }
    }
    m_items.releaseMissing();
}

void KartScene::drawKart(const KartSceneState& state, const KartProjection& projection)
{
    const KartViewport& v = projection.viewport();
    const double t = state.elapsedMs;
    // The kart shakes while the elapsed time is below m_shakeUntilMs; the same flag drives the
    // mascot's hit pose.
    const bool shaking = t < m_shakeUntilMs;
    // One input axis is split in two: y = −0.4 gives throttle 0 and brake 0.4.
    const double throttle = std::max(0.0, state.gameInput.y);
    const double brake = std::max(0.0, -state.gameInput.y);
    KartPose pose;
    // The shake is a horizontal sine wave of up to 5 px, added to the kart's projected lateral
    // position.
    pose.x = projection.kartX(state.kart.lateral) + (shaking ? std::sin(t * 0.12) * 5.0 : 0.0);
    // Screen y grows downward, so full throttle sinks the kart 4 px and full brake lifts it 3 px.
    pose.y = v.kartY + 4.0 * throttle - 3.0 * brake;
    pose.figureScale = v.scale / 720.0;
    // A non-finite steering input is treated as centred.
    pose.steering = std::isfinite(state.gameInput.x) ? state.gameInput.x : 0.0;
    pose.throttle = throttle;
    pose.brake = brake;
    pose.speedRatio = speedRatio(m_config, state.kart.speed);
    pose.connected = state.gameInput.connected;
    // The brake lights come on only when braking exceeds the config's neutral threshold.
    pose.brakeLightsOn = brake > m_config.throttleNeutralThreshold;
    pose.hit = shaking;
    pose.celebrating = state.finishing;
    pose.elapsedMs = t;
    m_kart.update(pose);

    m_halo.setVisible(state.shieldActive);
    // The halo follows the kart and is centred 20 figure units above its ground point.
    m_halo.setPosition(pose.x, pose.y - 20.0 * pose.figureScale);
}

} // namespace corvanta
