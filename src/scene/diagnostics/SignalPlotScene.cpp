/*
 * Draws a two-band live plot of a SignalHistory, with the tilt angles (±kAngleScaleDeg) in the
 * upper band and the game input (±1) in the lower band, each under a caption row. The constructor
 * adds two graphics nodes and six caption texts to the stage once. Each render clears both
 * graphics nodes and rebuilds the band rectangles from the given size. It then repositions the
 * captions, redraws the frames and zero axes, and strokes four polylines. A sample's x comes from
 * its age against the newest sample, measured as a share of the history's window, so the newest
 * sample always lands at the right edge.
 */
#include "scene/diagnostics/SignalPlotScene.h"

#include "scene/render/SceneContainer.h"
#include "scene/render/SceneGraphics.h"
#include "scene/render/SceneText.h"

#include <QFont>

#include <algorithm>
#include <functional>
#include <vector>

namespace corvanta {

namespace {

// The page's palette: ink on a white card, the brand blue and teal for the two axes.
const QColor kGrid {0xdd, 0xe5, 0xf0};
const QColor kAxis {0x5b, 0x66, 0x7a};
const QColor kSeriesX {0x04, 0x36, 0xa7};
const QColor kSeriesY {0x0b, 0x8a, 0x7d};
// Layout in pixels: an outer margin, a caption row above each band, and a gap between the two
// bands.
constexpr double kMargin = 8.0;
constexpr double kLegendHeight = 20.0;
constexpr double kBandGap = 12.0;

QFont legendFont()
{
    QFont font;
    font.setPixelSize(12);
    return font;
}

struct Band {
    QRectF rect;
    double scale; ///< the value drawn at the band's top edge
};

void strokeSeries(SceneGraphics& graphics, const SignalHistory& history, const Band& band, double left,
    double width, const std::function<double(const SignalSample&)>& value, const QColor& colour)
{
    const auto& samples = history.samples();
    // One sample cannot form a line, so a history with fewer than two samples leaves the band
    // empty.
    if (samples.size() < 2)
        return;
    const double newest = samples.back().timestamp;
    std::vector<QPointF> points;
    points.reserve(samples.size());
    for (const auto& sample : samples) {
        // Age as a share of the window. For example, with a 5000 ms window, a sample 2500 ms older
        // than the newest gets age 0.5 and lands at left + width * 0.5.
        const double age = (newest - sample.timestamp) / history.windowMs();
        // The value is normalised by the band's scale and clamped. An angle of 90 against a scale
        // of 60 gives 1.5, which is clamped to 1 and drawn on the top edge. Positive values rise
        // because y is subtracted from the centre.
        const double share = std::clamp(value(sample) / band.scale, -1.0, 1.0);
        points.emplace_back(
            left + width * (1.0 - age), band.rect.center().y() - share * band.rect.height() / 2.0);
    }
    graphics.polygon(points, false).stroke({colour, 1.6});
}

} // namespace

SignalPlotScene::SignalPlotScene(SceneContainer& stage)
    : m_frame(stage.add<SceneGraphics>())
    , m_traces(stage.add<SceneGraphics>())
    , m_angleLegend(
          addLegend(stage, QStringLiteral("angleX"), QStringLiteral("angleY"), QStringLiteral("±60°")))
    , m_inputLegend(
          addLegend(stage, QStringLiteral("GameInput x"), QStringLiteral("y"), QStringLiteral("±1")))
{
}

SignalPlotScene::Legend SignalPlotScene::addLegend(
    SceneContainer& stage, const QString& first, const QString& second, const QString& scale)
{
    return Legend {&stage.add<SceneText>(first, legendFont(), kSeriesX),
        &stage.add<SceneText>(second, legendFont(), kSeriesY),
        &stage.add<SceneText>(scale, legendFont(), kAxis)};
}

void SignalPlotScene::placeLegend(const Legend& legend, QPointF topLeft)
{
    constexpr double kGap = 10.0;
    QPointF at = topLeft;
    // Lays the three texts out left to right. Each one moves the cursor on by its measured width
    // plus a 10 px gap, so longer names push the scale label further right.
    for (SceneText* text : {legend.first, legend.second, legend.scale}) {
        text->setPosition(at);
        at.rx() += text->bounds().width() + kGap;
    }
}

void SignalPlotScene::render(const SignalHistory& history, QSizeF size)
{
    m_frame.clear();
    m_traces.clear();
    // The max(0, …) keeps the width and band height from going negative when the widget is smaller
    // than the fixed margins.
    const double width = std::max(0.0, size.width() - 2.0 * kMargin);
    // The height is stacked as margin, caption, band, gap, caption, band, margin. For a height of
    // 300: (300 − 40 − 12 − 16) / 2 = 116. The angle band then spans 28..144, the input caption
    // sits at 156, and the input band spans 176..292.
    const double bandHeight
        = std::max(0.0, (size.height() - 2.0 * kLegendHeight - kBandGap - 2.0 * kMargin) / 2.0);
    const Band angles {QRectF(kMargin, kMargin + kLegendHeight, width, bandHeight), kAngleScaleDeg};
    const Band input {
        QRectF(kMargin, angles.rect.bottom() + kBandGap + kLegendHeight, width, bandHeight), 1.0};
    placeLegend(m_angleLegend, QPointF(kMargin, kMargin));
    placeLegend(m_inputLegend, QPointF(kMargin, angles.rect.bottom() + kBandGap));

    // Each band gets a grid-coloured frame and a horizontal axis through its centre, which marks
    // the zero value.
    for (const Band& band : {angles, input}) {
        m_frame.rect(band.rect).stroke({kGrid, 1.0});
        m_frame.moveTo(QPointF(band.rect.left(), band.rect.center().y()))
            .lineTo(QPointF(band.rect.right(), band.rect.center().y()))
            .stroke({kAxis, 1.0});
    }
    // Both angle series share the upper band and both input series share the lower band. The x and
    // y series use the same colours as the caption labels.
    strokeSeries(m_traces, history, angles, kMargin, width, &SignalSample::angleX, kSeriesX);
    strokeSeries(m_traces, history, angles, kMargin, width, &SignalSample::angleY, kSeriesY);
    strokeSeries(m_traces, history, input, kMargin, width, &SignalSample::inputX, kSeriesX);
    strokeSeries(m_traces, history, input, kMargin, width, &SignalSample::inputY, kSeriesY);
}

} // namespace corvanta
