#include "scene/river_drift/RiverEnvironment.h"

#include "games/kart_racing/KartConfig.h"
#include "scene/render/SceneContainer.h"
#include "scene/render/SceneGraphics.h"
#include "scene/shared/SceneColours.h"
#include "training/TrainingFormat.h"

#include <QLinearGradient>

#include <algorithm>
#include <array>
#include <cmath>

namespace corvanta {

namespace {

const QColor kGrassTop(0x8f, 0xd0, 0x6e);
const QColor kGrassBottom(0x5e, 0xaa, 0x57);
const QColor kGrassHighlight(0xc5, 0xe9, 0x99);
const QColor kBankDark(0x47, 0x7f, 0x49);
const QColor kShallowWater(0xa9, 0xe2, 0xe8);
const QColor kWaterTop(0xa8, 0xe4, 0xee);
const QColor kWaterBottom(0x58, 0xab, 0xc8);
const QColor kWaterHighlight(0xea, 0xff, 0xff);

/// The grass colour halfway down, what the bank ribbons are blended over.
const QColor kGrassMiddle(0x77, 0xbd, 0x63);

constexpr int kRiverRows = 28;
constexpr int kWaterLineBands = 4;
constexpr int kWaterLines = 12;

/// The colour a fraction `f` of the way from `from` to `to`.
QColor mix(const QColor& from, const QColor& to, double f)
{
    return over(to, f, from);
}

} // namespace

RiverEnvironment::RiverEnvironment(SceneContainer& layer, const RiverConfig& config)
    : m_riverWidthRatio(config.riverWidthRatio)
    , m_water(layer.add<SceneGraphics>())
    , m_background(layer.add<SceneGraphics>())
    , m_banks(layer.add<SceneGraphics>())
    , m_waterLines(layer.add<SceneGraphics>())
    , m_decorationLayer(layer.add<SceneContainer>())
    , m_decorations(m_decorationLayer, countOf(config.riverSegmentCount), config.riverWidthRatio)
{
}

void RiverEnvironment::setVisible(bool visible)
{
    m_water.setVisible(visible);
    m_background.setVisible(visible);
    m_banks.setVisible(visible);
    m_waterLines.setVisible(visible);
    m_decorationLayer.setVisible(visible);
}

void RiverEnvironment::render(const RiverViewport& viewport, std::span<const RiverSegment> segments,
    double elapsedMs, double resolution)
{
    drawRiver(viewport, segments);
    drawWaterLines(viewport, segments, elapsedMs);
    m_decorations.render(viewport, segments, resolution);
}

void RiverEnvironment::drawRiver(const RiverViewport& v, std::span<const RiverSegment> segments)
{
    const QSizeF size(v.width, v.height);
    if (size != m_waterSize) {
        m_waterSize = size;
        m_water.clear()
            .rect(QRectF(0.0, 0.0, v.width, v.height))
            .fill(verticalGradient(0.0, v.height, kWaterTop, kWaterBottom));
    }

    std::array<QPointF, kRiverRows + 3> left;
    std::array<QPointF, kRiverRows + 3> right;
    const double half = m_riverWidthRatio / 2.0;
    for (int c = 0; c <= kRiverRows; ++c) {
        const double y = static_cast<double>(c) / kRiverRows;
        const double centre = riverCenterAt(segments, y);
        left[static_cast<std::size_t>(c)] = v.map(centre - half, y);
        right[static_cast<std::size_t>(c)] = v.map(centre + half, y);
    }
    // The water is one gradient fill of the whole view; the grass covers it outside the banks, which is a
    // third of the view's area to fill with a gradient instead of the river's two thirds.
    left[kRiverRows + 1] = QPointF(0.0, v.height);
    left[kRiverRows + 2] = QPointF(0.0, 0.0);
    right[kRiverRows + 1] = QPointF(v.width, v.height);
    right[kRiverRows + 2] = QPointF(v.width, 0.0);
    m_background.clear();
    m_background.polygon(left).polygon(right).fill(verticalGradient(0.0, v.height, kGrassTop, kGrassBottom));

    // Shallow water just outside each bank, the dark bank line and the light grass edge beyond it, as
    // filled ribbons in colours pre-blended over the grass: translucent wide strokes cost several times
    // as much to rasterise.
    const double band = std::max(8.0, 0.018 * v.width);
    m_banks.clear();
    auto ribbons = [&](double from, double to) {
        for (const auto* bank : {&left, &right}) {
            const double side = bank == &left ? -1.0 : 1.0;
            std::array<QPointF, 2 * (kRiverRows + 1)> ribbon;
            for (std::size_t c = 0; c <= kRiverRows; ++c) {
                ribbon[c] = (*bank)[c] + QPointF(side * from, 0.0);
                ribbon[2 * kRiverRows + 1 - c] = (*bank)[c] + QPointF(side * to, 0.0);
            }
            m_banks.polygon(ribbon);
        }
    };
    ribbons(0.0, band);
    m_banks.fill(over(kShallowWater, 0.72, kGrassMiddle));
    ribbons(band + 3.0, band + 7.0);
    m_banks.fill(over(kGrassHighlight, 0.9, kGrassMiddle));
    ribbons(-4.0, 4.0);
    m_banks.fill(over(kBankDark, 0.72, kGrassMiddle));
}

void RiverEnvironment::drawWaterLines(
    const RiverViewport& v, std::span<const RiverSegment> segments, double elapsedMs)
{
    m_waterLines.clear();
    const double elapsed = std::isfinite(elapsedMs) ? elapsedMs : 0.0;
    // Lines are grouped by height into a few bands, each stroked once in its colour pre-blended over the
    // water there: a dozen translucent strokes cost more than the rest of the river.
    for (int bandIndex = 0; bandIndex < kWaterLineBands; ++bandIndex) {
        const double bandTop = -0.06 + 1.12 * bandIndex / kWaterLineBands;
        const double bandBottom = bandTop + 1.12 / kWaterLineBands;
        bool any = false;
        for (int n = 0; n < kWaterLines; ++n) {
            const double drift = std::fmod(static_cast<double>(n) / kWaterLines + elapsed / 8000.0, 1.12);
            const double y = (drift < 0.0 ? drift + 1.12 : drift) - 0.06;
            if (y < bandTop || y >= bandBottom) {
                continue;
            }
            const double x = riverCenterAt(segments, y) + ((n % 3) - 1) * 0.09;
            const double h = v.scale * 0.032 * riverObjectFactor(y);
            const QPointF p = v.map(x, y);
            m_waterLines.moveTo(p - QPointF(h, 0.0))
                .cubicTo(p + QPointF(-0.3 * h, -3.0), p + QPointF(0.3 * h, 3.0), p + QPointF(h, 0.0));
            any = true;
        }
        if (any) {
            const double y = (bandTop + bandBottom) / 2.0;
            const QColor water = mix(kWaterTop, kWaterBottom, clamp(y, 0.0, 1.0));
            m_waterLines.stroke(
                {over(kWaterHighlight, 0.28 + 0.24 * std::max(0.0, y), water), 1.4 * riverObjectFactor(y)});
        }
    }
}

std::size_t RiverEnvironment::visibleDecorations() const
{
    return m_decorations.visiblePairs();
}

} // namespace corvanta
