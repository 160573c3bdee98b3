/*
 * Paints the river's sprite art, one function per art kind, in local units around the origin. The
 * constructor hands all seven painters to the texture ladder in one list along with kArtSide.
 * riverObstacleArt maps an obstacle's type string to its art kind. Most objects sit on a soft
 * shadow ellipse painted first, so the body covers its upper part.
 */
#include "scene/river_drift/RiverTextures.h"

#include "scene/render/SceneGraphics.h"
#include "scene/shared/SceneColours.h"

#include <QLinearGradient>

#include <vector>

namespace corvanta {

namespace {

const QColor kWhite(Qt::white);

// A flattened translucent ellipse, shifted 1.5 units right and centred at `y` near the object's
// foot.
void softShadow(SceneGraphics& g, double radiusX, double radiusY, double y)
{
    g.ellipse(QPointF(1.5, y), radiusX, radiusY).fill(withAlpha(QColor(0x21, 0x48, 0x5c), 0.22));
}

void drawCoin(SceneGraphics& g)
{
    softShadow(g, 17.0, 7.0, 15.0);
    // A darker disc 4 units lower shows as the coin's rim beneath the gradient face.
    g.ellipse(QPointF(0.0, 3.0), 17.0, 16.0).fill(QColor(0xd8, 0x8a, 0x18));
    g.ellipse(QPointF(0.0, -1.0), 17.0, 16.0)
        .fill(verticalGradient(-17.0, 15.0, QColor(0xff, 0xf4, 0xa4), QColor(0xff, 0xd6, 0x4f)))
        .stroke({QColor(0xff, 0xf7, 0xbf), 2.0});
    g.ellipse(QPointF(0.0, -1.0), 10.5, 10.0).stroke({QColor(0xe5, 0x9c, 0x24), 2.5});
    // A short white arc on the face gives the highlight.
    g.arc(QPointF(0.0, -1.0), 13.0, 3.6, 1.1).stroke({withAlpha(kWhite, 0.85), 2.5});
}

void drawParticle(SceneGraphics& g)
{
    // The particle disc fills only kParticleDiameter of the art square; RiverScene scales by that
    // share.
    g.circle(QPointF(0.0, 0.0), RiverTextures::kParticleDiameter / 2.0).fill(kWhite);
}

void drawCoinParticle(SceneGraphics& g)
{
    g.circle(QPointF(0.0, 0.0), RiverTextures::kParticleDiameter / 2.0).fill(QColor(0xf8, 0xd3, 0x4f));
}

void drawRock(SceneGraphics& g)
{
    softShadow(g, 18.0, 6.0, 12.0);
    const QPointF rock[]
        = {{-18.0, 10.0}, {-15.0, -6.0}, {-5.0, -15.0}, {9.0, -13.0}, {18.0, -2.0}, {16.0, 11.0}};
    g.polygon(rock)
        .fill(verticalGradient(-15.0, 11.0, QColor(0xaa, 0xb7, 0xc0), QColor(0x66, 0x74, 0x7e)))
        .stroke({QColor(0xd7, 0xe1, 0xe7), 1.5});
    // The highlight is its own path, so it is stroked separately from the rock's outline.
    g.moveTo(QPointF(-9.0, -7.0)).quadTo(QPointF(-3.0, -12.0), QPointF(5.0, -10.0));
    g.stroke({withAlpha(kWhite, 0.7), 2.5});
}

void drawStump(SceneGraphics& g)
{
    softShadow(g, 17.0, 6.0, 14.0);
    g.roundedRect(QRectF(-15.0, -8.0, 30.0, 22.0), 5.0)
        .fill(verticalGradient(-8.0, 14.0, QColor(0xb9, 0x77, 0x3f), QColor(0x72, 0x45, 0x29)));
    g.ellipse(QPointF(0.0, -8.0), 15.0, 7.0).fill(QColor(0xe2, 0xb0, 0x74));
    g.ellipse(QPointF(0.0, -8.0), 8.0, 3.5).stroke({QColor(0xa8, 0x6c, 0x3a), 1.5});
}

void drawCrate(SceneGraphics& g)
{
    softShadow(g, 18.0, 6.0, 15.0);
    const QPointF top[] = {{-15.0, -9.0}, {-7.0, -16.0}, {17.0, -16.0}, {9.0, -9.0}};
    const QPointF side[] = {{9.0, -9.0}, {17.0, -16.0}, {17.0, 7.0}, {9.0, 14.0}};
    g.polygon(top).fill(QColor(0xe3, 0xb0, 0x6a));
    g.polygon(side).fill(QColor(0x9c, 0x63, 0x2f));
    g.rect(QRectF(-15.0, -9.0, 24.0, 23.0))
        .fill(QColor(0xc8, 0x8a, 0x45))
        .stroke({QColor(0x7a, 0x4a, 0x22), 2.0});
    // Both cross braces go in one path and are stroked once.
    g.moveTo(QPointF(-15.0, -9.0))
        .lineTo(QPointF(9.0, 14.0))
        .moveTo(QPointF(9.0, -9.0))
        .lineTo(QPointF(-15.0, 14.0));
    g.stroke({QColor(0x7a, 0x4a, 0x22), 2.5});
}

void drawWeed(SceneGraphics& g)
{
    softShadow(g, 16.0, 5.0, 13.0);
    // Five strands at x from −2·spread to 2·spread, each tip shifted by k·2. They are drawn twice:
    // thick and dark up to −16, then thin and light up to −10.
    auto strands = [&g](double spread, double lift) {
        for (int k = -2; k <= 2; ++k) {
            const double x = k * spread;
            g.moveTo(QPointF(x, 12.0))
                .cubicTo(QPointF(x - 8.0, 2.0), QPointF(x + 8.0, -6.0), QPointF(x + k * 2.0, lift));
        }
    };
    strands(6.0, -16.0);
    g.stroke({QColor(0x34, 0x7b, 0x4c), 4.0});
    strands(6.0, -10.0);
    g.stroke({QColor(0x86, 0xc9, 0x6d), 1.6});
}

} // namespace

RiverArt riverObstacleArt(std::string_view obstacleType)
{
    if (obstacleType == "stump") {
        return RiverArt::Stump;
    }
    if (obstacleType == "crate") {
        return RiverArt::Crate;
    }
    if (obstacleType == "weed") {
        return RiverArt::Weed;
    }
    // Any other type string, empty included, draws as a rock.
    return RiverArt::Rock;
}

RiverTextures::RiverTextures()
    : m_ladder({drawCoin, drawParticle, drawRock, drawStump, drawCrate, drawWeed, drawCoinParticle}, kArtSide)
{
}

} // namespace corvanta
