#include "scene/diagnostics/SignalPlotScene.h"

#include "ImageProbe.h"
#include "scene/render/SceneRenderer.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

const QColor kSeriesX {0x04, 0x36, 0xa7};
const QColor kSeriesY {0x0b, 0x8a, 0x7d};
constexpr int kTolerance = 60;

// 400 x 300: each band is 116 px high; the angle band's centre line is at y 86 and the input band's at 234.
QImage plot(const SignalHistory& history)
{
    SceneRenderer renderer(Qt::white);
    SignalPlotScene scene(renderer.stage());
    scene.render(history, QSizeF(400, 300));
    return renderer.renderImage(QSizeF(400, 300), 1.0);
}

TEST(SignalPlotSceneTest, DrawsEachSeriesAtItsValueWithTheNewestSampleAtTheRightEdge)
{
    SignalHistory history(10'000.0);
    // Only the last five seconds carry samples: the left half of the plot stays empty.
    for (double t = 5000.0; t <= 10'000.0; t += 20.0)
        history.add({t, 30.0, -90.0, 1.0, -0.5});
    const QImage image = plot(history);

    // angleX 30 of 60 degrees: half way up the angle band.
    EXPECT_GT(countNear(image, QRect(220, 55, 160, 5), kSeriesX, kTolerance), 100);
    EXPECT_EQ(countNear(image, QRect(20, 55, 170, 5), kSeriesX, kTolerance), 0);
    // angleY beyond the scale: held at the band's lower edge, not drawn outside it.
    EXPECT_GT(countNear(image, QRect(220, 142, 160, 5), kSeriesY, kTolerance), 100);
    EXPECT_EQ(countNear(image, QRect(220, 150, 160, 20), kSeriesY, kTolerance), 0);
    // Game input x at full deflection and y at half deflection downwards in the lower band.
    EXPECT_GT(countNear(image, QRect(220, 174, 160, 5), kSeriesX, kTolerance), 100);
    EXPECT_GT(countNear(image, QRect(220, 261, 160, 5), kSeriesY, kTolerance), 100);
}

TEST(SignalPlotSceneTest, EmptyHistoryDrawsOnlyTheFrame)
{
    const QImage image = plot(SignalHistory());
    // Inside both bands, below their coloured captions.
    for (const QRect band : {QRect(20, 30, 360, 110), QRect(20, 180, 360, 110)}) {
        EXPECT_EQ(countNear(image, band, kSeriesX, 30), 0);
        EXPECT_EQ(countNear(image, band, kSeriesY, 30), 0);
    }
}

} // namespace
} // namespace corvanta
