/*
 * Checks SceneSurface, which is created as a child of the fixture's host item and draws its stage
 * into the window. Each test calls the fixture's frame() to run and capture one window frame. It
 * then checks the callbacks, the frame count and the pixels shown inside and outside the host.
 */
#include "scene/render/SceneSurface.h"

#include "QuickWindowFixture.h"
#include "scene/render/SceneGraphics.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <gtest/gtest.h>

#include <memory>

namespace corvanta {
namespace {

const QColor kBackground("#08111f");

class SceneSurfaceTest : public QuickWindowFixture {
protected:
    void SetUp() override
    {
        QuickWindowFixture::SetUp();
        // The window is wider than the host, so pixels past x 200 show the window rather than the
        // surface.
        m_window->resize(320, 200);
        m_host->setSize(QSizeF(200, 100));
    }
};

TEST_F(SceneSurfaceTest, DrawsTheSceneIntoTheWindowOnEachFrame)
{
    auto* surface = new SceneSurface(kBackground, m_host);
    auto& square = surface->stage().add<SceneGraphics>();
    square.rect(QRectF(0, 0, 20, 20)).fill(Qt::red);
    int frames = 0;
    surface->setFrameCallback([&] {
        ++frames;
        square.setPosition(square.position() + QPointF(10, 0));
        // markDirty asks for another draw. The square moves 10 px per frame, so after two frames
        // it spans x 20–40.
        surface->markDirty();
    });

    frame();
    const QImage shown = frame();
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(surface->size(), QSizeF(200, 100));
    EXPECT_EQ(surface->frame().size(), QSize(200, 100));
    EXPECT_DOUBLE_EQ(surface->resolution(), 1.0);
    EXPECT_EQ(shown.pixelColor(25, 10), QColor(Qt::red)) << "moved by two frames";
    EXPECT_EQ(shown.pixelColor(5, 10), kBackground);
    EXPECT_EQ(shown.pixelColor(250, 10), QColor(Qt::white)) << "outside the host: the window's own colour";
}

TEST_F(SceneSurfaceTest, RedrawsOnTheFrameAfterTheHostResizes)
{
    auto* surface = new SceneSurface(kBackground, m_host);
    int resizes = 0;
    surface->setResizeCallback([&] { ++resizes; });
    frame();
    const std::uint64_t drawn = surface->frameCount();
    frame();
    EXPECT_EQ(surface->frameCount(), drawn) << "an unchanged static scene is not drawn again";

    m_host->setSize(QSizeF(300, 150));
    // The resize callback runs as soon as the host size changes, and once more during the next
    // frame.
    EXPECT_EQ(resizes, 1);
    const QImage shown = frame();
    EXPECT_EQ(resizes, 2);
    EXPECT_EQ(surface->frame().size(), QSize(300, 150));
    EXPECT_EQ(shown.pixelColor(290, 140), kBackground);
}

TEST_F(SceneSurfaceTest, DestroyingTheSurfaceStopsItsFramesAndRemovesItsDrawing)
{
    QPointer<SceneSurface> surface = new SceneSurface(kBackground, m_host);
    int frames = 0;
    surface->setFrameCallback([&] { ++frames; });
    frame();
    ASSERT_EQ(frames, 1);

    // Deleting through the QPointer leaves it null; the next frame must neither call the frame
    // callback nor show the surface's background.
    delete surface.data();
    const QImage shown = frame();
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(Qt::white));
}

} // namespace
} // namespace corvanta
