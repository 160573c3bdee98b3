/*
 * Draws the scene's seven sprite arts as vector shapes centred on the origin within a 40-unit box,
 * and hands them to a TextureLadder that renders each one at a range of sizes. Obstacle and item
 * kinds coming from the game are mapped to these arts by name. The ladder's drawing index is the
 * KartArt value, which lets pick cast the enum straight to an index.
 */
#include "scene/kart_racing/KartTextures.h"

#include "scene/render/SceneGraphics.h"
#include "scene/shared/SceneColours.h"

#include <QLinearGradient>

#include <vector>

namespace corvanta {

namespace {

// kHalf is 20, half the box side; the puddle uses it as its horizontal radius, so it spans the
// full width.
constexpr double kHalf = KartTextures::kArtSide / 2.0;

const QColor kWhite(Qt::white);

void drawCoin(SceneGraphics& g)
{
    // The offset translucent ellipse is drawn first, so it shows as a shadow behind the coin face.
    g.ellipse(QPointF(1.5, 2.5), 19.0, 18.0).fill(withAlpha(QColor(0x17, 0x34, 0x45), 0.22));
    g.circle(QPointF(0.0, 0.0), 19.0)
        .fill(verticalGradient(-19.0, 19.0, QColor(0xff, 0xef, 0x8a), QColor(0xff, 0xca, 0x3a)))
        .stroke({QColor(0xff, 0xf6, 0xbf), 2.0});
    g.circle(QPointF(0.0, 0.0), 12.0).stroke({QColor(0xe6, 0x9a, 0x22), 2.5});
}

void drawCone(SceneGraphics& g)
{
    const QPointF cone[] = {{0.0, -19.0}, {13.0, 14.0}, {-13.0, 14.0}};
    g.polygon(cone).fill(QColor(0xff, 0x82, 0x4d)).stroke({kWhite, 2.0});
    g.rect(QRectF(-9.0, 0.0, 18.0, 5.0)).fill(kWhite);
    g.roundedRect(QRectF(-18.0, 13.0, 36.0, 6.0), 2.0).fill(kWhite);
}

void drawTireStack(SceneGraphics& g)
{
    for (int i = 0; i < 3; ++i) {
        // Tires are drawn from the bottom (y 12) up to y −12, so each later tire overlaps the one
        // below it.
        const double y = 12.0 - i * 12.0;
        g.ellipse(QPointF(0.0, y), 17.0, 7.5)
            .fill(QColor(0x2a, 0x2f, 0x36))
            .stroke({QColor(0x4a, 0x52, 0x5c), 2.0});
        g.ellipse(QPointF(0.0, y - 1.0), 7.0, 2.8).fill(QColor(0x12, 0x16, 0x1b));
    }
}

void drawToolbox(SceneGraphics& g)
{
    // The handle is drawn before the body, so the body covers the handle's lower end.
    g.roundedRect(QRectF(-10.0, -17.0, 20.0, 9.0), 3.0).stroke({QColor(0x8f, 0x2a, 0x2a), 3.0});
    g.roundedRect(QRectF(-18.0, -10.0, 36.0, 26.0), 4.0).fill(QColor(0xe4, 0x4f, 0x4f)).stroke({kWhite, 1.5});
    g.rect(QRectF(-18.0, -2.0, 36.0, 2.5)).fill(QColor(0xa8, 0x32, 0x32));
    g.roundedRect(QRectF(-4.0, -4.0, 8.0, 6.0), 1.5).fill(QColor(0xff, 0xd3, 0x4d));
}

void drawPuddle(SceneGraphics& g)
{
    // 0.48 of the width high.
    g.ellipse(QPointF(0.0, 0.0), kHalf, kHalf * 0.48)
        .fill(withAlpha(QColor(0x4b, 0x96, 0xbd), 0.78))
        .stroke({withAlpha(QColor(0xb8, 0xe4, 0xf5), 0.9), 1.5});
    g.ellipse(QPointF(-6.0, -3.0), 6.0, 2.0).fill(withAlpha(kWhite, 0.6));
}

void drawItemDisc(SceneGraphics& g, QColor colour)
{
    g.circle(QPointF(0.0, 0.0), 18.0).fill(colour).stroke({kWhite, 3.0});
}

void drawShield(SceneGraphics& g)
{
    // Both item arts share the white-ringed disc and add their own white symbol on top of it.
    drawItemDisc(g, QColor(0x61, 0xd8, 0xff));
    g.moveTo(QPointF(0.0, -10.0))
        .lineTo(QPointF(8.0, -6.5))
        .quadTo(QPointF(8.0, 5.0), QPointF(0.0, 10.0))
        .quadTo(QPointF(-8.0, 5.0), QPointF(-8.0, -6.5))
        .closePath()
        .fill(withAlpha(kWhite, 0.35))
        .stroke({kWhite, 2.5});
}

void drawBoost(SceneGraphics& g)
{
    drawItemDisc(g, QColor(0xff, 0x9b, 0x42));
    const QPointF bolt[] = {{2.0, -11.0}, {-6.0, 1.0}, {-0.5, 1.0}, {-3.0, 11.0}, {6.0, -2.0}, {0.5, -2.0}};
    g.polygon(bolt).fill(kWhite);
}

void drawArt(KartArt art, SceneGraphics& g)
{
    // Every enum value returns from its own case; a value outside the enum draws nothing.
    switch (art) {
    case KartArt::Coin:
        drawCoin(g);
        return;
    case KartArt::Cone:
        drawCone(g);
        return;
    case KartArt::TireStack:
        drawTireStack(g);
        return;
    case KartArt::Toolbox:
        drawToolbox(g);
        return;
    case KartArt::Puddle:
        drawPuddle(g);
        return;
    case KartArt::Shield:
        drawShield(g);
        return;
    case KartArt::Boost:
        drawBoost(g);
        return;
    }
}

} // namespace

KartArt obstacleArt(std::string_view kind)
{
    if (kind == "tire-stack") {
        return KartArt::TireStack;
    }
    if (kind == "toolbox") {
        return KartArt::Toolbox;
    }
    if (kind == "puddle") {
        return KartArt::Puddle;
    }
    return KartArt::Cone;
}

KartArt itemArt(std::string_view kind)
{
    return kind == "boost" ? KartArt::Boost : KartArt::Shield;
}

KartTextures::KartTextures()
    : m_ladder(
        [] {
            std::vector<TextureLadder::Drawing> arts;
            // There is one drawing per enum value from Coin through Boost, in enum order, so Boost
            // must stay the last value or any new art falls outside the ladder. The lambda
            // captures art by value, so each drawing keeps its own index.
            for (int art = 0; art <= static_cast<int>(KartArt::Boost); ++art) {
                arts.emplace_back([art](SceneGraphics& g) { drawArt(static_cast<KartArt>(art), g); });
            }
            return arts;
        }(),
        kArtSide)
{
}

} // namespace corvanta
