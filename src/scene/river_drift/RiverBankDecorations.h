#pragma once

#include "games/river_drift/RiverWorld.h"
#include "scene/river_drift/RiverViewport.h"
#include "scene/shared/TextureLadder.h"

#include <QTransform>

#include <span>
#include <vector>

namespace corvanta {

class SceneContainer;
class SceneGraphics;
class SceneSprite;

/// Draws one bank cluster (a bush with flowers) in its local units, each point taken through `shape`
/// (the cluster's mirroring and rotation); `variant` picks the greens and the flower colour.
void drawBankCluster(SceneGraphics& g, int variant, const QTransform& shape = {});

/// The bush clusters along both banks, one pair per segment slot: a cluster of variant i left of the
/// river and a mirrored one of variant i + 2 right of it, turned by the segment's decoration variant.
///
/// Each cluster is a sprite of a texture drawn once per screen size, so a frame blits a few small
/// images instead of filling dozens of antialiased circles. Mirroring and turning are drawn into the
/// textures (four colourings, both sides and the five turns), which keeps every sprite an unrotated
/// blit; only the few sizes the view's depth scaling needs are drawn.
class RiverBankDecorations {
public:
    RiverBankDecorations(SceneContainer& layer, int slotCount, double riverWidthRatio);

    void render(const RiverViewport& viewport, std::span<const RiverSegment> segments, double resolution);

    /// Pairs whose segment overlaps the view.
    [[nodiscard]] std::size_t visiblePairs() const;

private:
    struct Pair {
        SceneSprite* left = nullptr;
        SceneSprite* right = nullptr;
    };

    void place(SceneSprite& sprite, std::size_t art, QPointF at, double scale);

    double m_riverWidthRatio;
    TextureLadder m_textures;
    std::vector<Pair> m_pairs;
};

} // namespace corvanta
