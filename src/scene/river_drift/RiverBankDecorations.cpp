/*
 * Places bush clusters as sprites beside each river segment. The constructor gives a TextureLadder
 * 40 drawing functions (four colourings × both mirrorings × five turns) and creates one hidden
 * left/right sprite pair per slot. Each render call passes the ladder the range of sizes the
 * view's depth scaling can reach. Then, for every slot whose segment overlaps the view, it places
 * both sprites either side of the segment's mapped centre, each with a texture level picked by
 * size. Pairs beyond the segment count, or out of view, are hidden.
 */
#include "scene/river_drift/RiverBankDecorations.h"

#include "scene/render/SceneContainer.h"
#include "scene/render/SceneGraphics.h"
#include "scene/render/SceneSprite.h"
#include "scene/shared/SceneColours.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace corvanta {

namespace {

const QColor kShadow(0x21, 0x48, 0x5c);

// Added in cluster-local units to half the river's width when spacing the two clusters of a pair.
constexpr double kClusterGap = 32.0;
/// A decoration variant turns its pair by (variant - 2) × 0.018 rad.
constexpr int kTurns = 5;
constexpr double kTurnStep = 0.018;
/// Bush green (odd or even variant) × flower colour (variant a multiple of 3 or not).
constexpr int kColourings = 4;
/// The ladder's unit: a cluster at scale 1 is an art of this side.
constexpr double kArtSide = 100.0;
constexpr int kShadowPoints = 32;

int colouringOf(int variant)
{
    // For example, variant 3 is odd (1) and a multiple of 3 (2), giving colouring 3; variant 0
    // gives 0 + 2 = 2.
    return (variant % 2 != 0 ? 1 : 0) + (variant % 3 == 0 ? 2 : 0);
}

/// A variant with the given colouring (the drawing only looks at the two tests above).
int variantOf(int colouring)
{
    // Inverts colouringOf: 2 → 0, 1 → 1, 0 → 2 and 3 → 3 each give back their index.
    constexpr std::array<int, kColourings> kVariants {2, 1, 0, 3};
    return kVariants[static_cast<std::size_t>(colouring)];
}

double turnOf(int turn)
{
    // Turns 0 to 4 give -0.036 to 0.036 rad; turn 2 is unrotated.
    return (turn - 2) * kTurnStep;
}

std::size_t artOf(int colouring, bool mirrored, int turn)
{
    // Index layout: ((colouring × 2 + mirrored) × 5 + turn). For example, colouring 3, mirrored,
    // turn 4 gives 7 × 5 + 4 = 39, the last of 40.
    return static_cast<std::size_t>((colouring * 2 + (mirrored ? 1 : 0)) * kTurns + turn);
}

QTransform shapeOf(bool mirrored, int turn)
{
    QTransform shape;
    shape.rotateRadians(turnOf(turn));
    // Points are mirrored first and then rotated, so both sides of a pair turn by the same angle.
    shape.scale(mirrored ? -1.0 : 1.0, 1.0);
    return shape;
}

} // namespace

void drawBankCluster(SceneGraphics& g, int variant, const QTransform& shape)
{
    // The soft shadow as a polygon, so a turned cluster turns its shadow's axes too.
    std::array<QPointF, kShadowPoints> shadow;
    for (std::size_t k = 0; k < shadow.size(); ++k) {
        const double a = 2.0 * std::numbers::pi * static_cast<double>(k) / kShadowPoints;
        // An ellipse centred at (4, 22) with radii 34 and 9, sampled at 32 points and mapped one
        // by one.
        shadow[k] = shape.map(QPointF(4.0 + 34.0 * std::cos(a), 22.0 + 9.0 * std::sin(a)));
    }
    g.polygon(shadow).fill(withAlpha(kShadow, 0.18));
    auto circle = [&](double x, double y, double radius, const QColor& colour) {
        g.circle(shape.map(QPointF(x, y)), radius).fill(colour);
    };
    const QColor bush = variant % 2 != 0 ? QColor(0x4f, 0x99, 0x55) : QColor(0x5a, 0xaa, 0x5d);
    circle(-14.0, 6.0, 16.0, bush);
    circle(8.0, 2.0, 20.0, bush);
    circle(24.0, 10.0, 13.0, bush);
    const QColor light = withAlpha(QColor(0x9a, 0xd2, 0x76), 0.8);
    circle(2.0, -6.0, 7.0, light);
    circle(-16.0, 0.0, 5.0, light);
    const QColor flower = variant % 3 == 0 ? QColor(0xf6, 0xa9, 0xbd) : QColor(0xff, 0xd8, 0x6d);
    circle(-4.0, 14.0, 3.5, flower);
    circle(18.0, 4.0, 3.0, flower);
}

RiverBankDecorations::RiverBankDecorations(SceneContainer& layer, int slotCount, double riverWidthRatio)
    : m_riverWidthRatio(riverWidthRatio)
    , m_textures(
          [] {
              // One drawing per art index, filled in the order artOf lays out.
              std::vector<TextureLadder::Drawing> arts(kColourings * 2 * kTurns);
              for (int colouring = 0; colouring < kColourings; ++colouring) {
                  for (const bool mirrored : {false, true}) {
                      for (int turn = 0; turn < kTurns; ++turn) {
                          // The loop values are captured by copy, so each drawing keeps its own
                          // colouring, side and turn.
                          arts[artOf(colouring, mirrored, turn)] = [=](SceneGraphics& g) {
                              drawBankCluster(g, variantOf(colouring), shapeOf(mirrored, turn));
                          };
                      }
                  }
              }
              return arts;
          }(),
          kArtSide)
{
    // A slot count below 1 still yields one pair.
    m_pairs.reserve(static_cast<std::size_t>(std::max(1, slotCount)));
    for (int i = 0; i < std::max(1, slotCount); ++i) {
        Pair pair;
        pair.left = &layer.add<SceneSprite>();
        pair.right = &layer.add<SceneSprite>();
        // Sprites stay hidden until render places them.
        pair.left->setVisible(false);
        pair.right->setVisible(false);
        m_pairs.push_back(pair);
    }
}

void RiverBankDecorations::place(SceneSprite& sprite, std::size_t art, QPointF at, double scale)
{
    // The ladder is asked for this art at the wanted side in logical units; the sprite takes both
    // its texture and its scale from the returned level.
    const TextureLadder::Level& level = m_textures.pick(art, kArtSide * scale);
    sprite.setTexture(level.texture);
    sprite.setScale(level.spriteScale);
    sprite.setPosition(at);
    sprite.setVisible(true);
}

void RiverBankDecorations::render(
    const RiverViewport& v, std::span<const RiverSegment> segments, double resolution)
{
    // Depth scales a cluster between 0.88 and 1.08 of the view's base size: only those sizes are drawn.
    const double base = std::max(0.55, v.scale / 720.0);
    // The size range is widened by 5% at each end.
    m_textures.build(kArtSide * base * riverDecorationFactor(1.0) * 1.05, resolution,
        kArtSide * base * riverDecorationFactor(0.0) / 1.05);
    for (std::size_t i = 0; i < m_pairs.size(); ++i) {
        const Pair& pair = m_pairs[i];
        const bool inView
            = i < segments.size() && segments[i].y + segments[i].height >= -0.1 && segments[i].y <= 1.1;
        if (!inView) {
            pair.left->setVisible(false);
            pair.right->setVisible(false);
            continue;
        }
        const RiverSegment& segment = segments[i];
        const double middle = segment.y + segment.height / 2.0;
        const double scale = base * riverDecorationFactor(middle);
        // The river's half width on screen is divided by scale, so the offset is in local units.
        // For example, ratio 0.5, width 800 and scale 1 give 200 + 32 = 232.
        const double offset = m_riverWidthRatio * v.width / 2.0 / scale + kClusterGap;
        // An out-of-range decoration variant is clamped to the nearest of the five turns.
        const int turn = std::clamp(segment.decorationVariant, 0, kTurns - 1);
        const QPointF centre = v.map(segment.endCenterX, middle);
        // The clusters sit `offset` local units either side of the pair's centre, along its turned axis.
        const double angle = turnOf(turn);
        // The offset is turned by the same angle as the art and multiplied back into screen units.
        const QPointF along(std::cos(angle) * offset * scale, std::sin(angle) * offset * scale);
        const int slot = static_cast<int>(i);
        place(*pair.left, artOf(colouringOf(slot), false, turn), centre - along, scale);
        // The right cluster uses the colouring of slot + 2 and the mirrored art, as the class
        // describes.
        place(*pair.right, artOf(colouringOf(slot + 2), true, turn), centre + along, scale);
    }
}

std::size_t RiverBankDecorations::visiblePairs() const
{
    // Counting only the left sprite is enough, because render shows and hides each pair's sprites
    // together.
    return static_cast<std::size_t>(std::count_if(
        m_pairs.begin(), m_pairs.end(), [](const Pair& pair) { return pair.left->isVisible(); }));
}

} // namespace corvanta
