#pragma once

#include "scene/render/SceneRenderer.h"

#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>

#include <cstdint>
#include <functional>

class QQuickWindow;

namespace corvanta {

/// The on-screen face of a scene: a Quick item that fills its parent item, draws the scene with QPainter
/// at min(device pixel ratio, 2) and shows the result as a texture. Frames follow the window's own
/// cadence (its afterAnimating signal); while a frame callback is set the surface keeps the window
/// producing frames, as an animation would.
class SceneSurface : public QQuickItem {
    Q_OBJECT

public:
    /// Created inside `host` and sized to it; `host` may be null for a surface placed later.
    explicit SceneSurface(QColor background, QQuickItem* host = nullptr);
    ~SceneSurface() override;
    SceneSurface(const SceneSurface&) = delete;
    SceneSurface& operator=(const SceneSurface&) = delete;
    SceneSurface(SceneSurface&&) = delete;
    SceneSurface& operator=(SceneSurface&&) = delete;

    SceneRenderer& renderer() { return m_renderer; }
    SceneContainer& stage() { return m_renderer.stage(); }

    /// min(window device pixel ratio or 1, 2).
    double resolution() const;

    /// Runs once per window frame, before the scene is drawn; it calls markDirty() when it changed the
    /// scene.
    void setFrameCallback(std::function<void()> callback);
    /// Runs on the next frame after the surface's size changed, before the frame callback.
    void setResizeCallback(std::function<void()> callback);
    /// The scene changed: draw it on the next frame.
    void markDirty();

    /// The last drawn frame at device resolution.
    const QImage& frame() const { return m_frame; }
    std::uint64_t frameCount() const { return m_frameCount; }

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void attachWindow(QQuickWindow* window);
    void followHost();
    void onFrame();
    void requestFrame();

    SceneRenderer m_renderer;
    std::function<void()> m_frameCallback;
    std::function<void()> m_resizeCallback;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_frameConnection;
    QImage m_frame;
    std::uint64_t m_frameCount = 0;
    double m_renderedResolution = 0.0;
    bool m_dirty = true;
    bool m_resized = true;
    bool m_frameChanged = false;
};

} // namespace corvanta
