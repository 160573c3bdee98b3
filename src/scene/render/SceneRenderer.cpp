#include "scene/render/SceneRenderer.h"

#include <QCoreApplication>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <cmath>

namespace corvanta {

namespace {

double validResolution(double resolution)
{
    return std::isfinite(resolution) && resolution > 0.0 ? resolution : 1.0;
}

int deviceExtent(double logical, double resolution)
{
    if (!std::isfinite(logical) || logical <= 0.0)
        return 0;
    return static_cast<int>(std::ceil(logical * resolution));
}

/// Runs `draw` on a thread of Qt's global pool and waits for it. The raster engine splits every large fill
/// made outside that pool into pieces for the pool's threads and waits for them; on a machine with few
/// cores handing them over costs more than the fill (a third of the river's frame on two cores). Drawn on
/// a pool thread, fills run in place. When the pool has no thread free the frame is drawn here.
template <typename Draw> void drawOnPoolThread(const Draw& draw)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    // The pool's threads keep font caches of their own, which must go before the application's fonts do.
    static std::atomic<QCoreApplication*> joinsPoolAtExit = nullptr;
    if (QCoreApplication* application = QCoreApplication::instance();
        application != nullptr && joinsPoolAtExit.exchange(application) != application)
        qAddPostRoutine([] { QThreadPool::globalInstance()->waitForDone(); });
    if (pool->contains(QThread::currentThread())) {
        draw();
        return;
    }
    QSemaphore drawn;
    if (!pool->tryStart([&draw, &drawn] {
            draw();
            drawn.release();
        })) {
        draw();
        return;
    }
    drawn.acquire();
}

} // namespace

SceneRenderer::SceneRenderer(QColor background)
    : m_background(background)
{
}

QSize SceneRenderer::deviceSize(QSizeF logicalSize, double resolution)
{
    const double scale = validResolution(resolution);
    return {deviceExtent(logicalSize.width(), scale), deviceExtent(logicalSize.height(), scale)};
}

void SceneRenderer::render(QPainter& painter, QSizeF logicalSize, double resolution)
{
    const double scale = validResolution(resolution);
    painter.setTransform(QTransform());
    painter.setOpacity(1.0);
    // A scene whose first drawing fills the whole view opaquely (the river's water) hides the background:
    // filling it first would only cost a pass over every pixel. Only where the view is a whole number of
    // device pixels, so no antialiased edge column is left blending with the previous frame.
    const QSize device = deviceSize(logicalSize, scale);
    const bool whole
        = device.width() == logicalSize.width() * scale && device.height() == logicalSize.height() * scale;
    if (!whole || !m_stage.coversOpaquely(QRectF(QPointF(0.0, 0.0), logicalSize))) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(QPoint(0, 0), device), m_background);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    m_stage.draw(painter, QTransform::fromScale(scale, scale), 1.0);
}

void SceneRenderer::renderInto(QImage& target, QSizeF logicalSize, double resolution)
{
    const QSize size = deviceSize(logicalSize, resolution);
    const QImage::Format format
        = m_background.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    if (target.size() != size || target.format() != format)
        target = QImage(size, format);
    if (size.isEmpty())
        return;
    drawOnPoolThread([&] {
        QPainter painter(&target);
        render(painter, logicalSize, resolution);
    });
}

QImage SceneRenderer::renderImage(QSizeF logicalSize, double resolution)
{
    QImage image;
    renderInto(image, logicalSize, resolution);
    return image;
}

} // namespace corvanta
