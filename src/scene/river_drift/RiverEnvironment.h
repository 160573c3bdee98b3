#pragma once

#include "games/river_drift/RiverConfig.h"
#include "games/river_drift/RiverWorld.h"
#include "scene/river_drift/RiverBankDecorations.h"
#include "scene/river_drift/RiverViewport.h"

#include <QSizeF>

#include <span>

namespace corvanta {

class SceneContainer;
class SceneGraphics;

/// Grass, the winding river with its banks, drifting water lines and the bank decorations: what both
/// river scenes draw under their objects. The nodes are added to `layer` in drawing order.
class RiverEnvironment {
public:
    RiverEnvironment(SceneContainer& layer, const RiverConfig& config);

    /// `resolution` is the device pixels per logical pixel the cached bank decorations are drawn at.
    void render(const RiverViewport& viewport, std::span<const RiverSegment> segments, double elapsedMs,
        double resolution);
    void setVisible(bool visible);

    /// Decoration pairs, one per segment slot; visible while their segment overlaps the view.
    [[nodiscard]] std::size_t visibleDecorations() const;

private:
    void drawRiver(const RiverViewport& viewport, std::span<const RiverSegment> segments);
    void drawWaterLines(
        const RiverViewport& viewport, std::span<const RiverSegment> segments, double elapsedMs);

    double m_riverWidthRatio;
    /// The water's gradient only changes with the screen: the rectangle is laid out once per size. A
    /// vertical gradient over an upright rectangle fills each row with one colour, several times faster
    /// than blitting a view-sized image.
    SceneGraphics& m_water;
    QSizeF m_waterSize;
    SceneGraphics& m_background;
    SceneGraphics& m_banks;
    SceneGraphics& m_waterLines;
    SceneContainer& m_decorationLayer;
    RiverBankDecorations m_decorations;
};

} // namespace corvanta
