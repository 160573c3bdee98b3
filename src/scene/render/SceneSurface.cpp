/*
 * Shows a SceneRenderer inside a Qt Quick window. On each afterAnimating signal, onFrame runs the
 * resize and frame callbacks. When the scene is dirty, it renders the scene into m_frame on the
 * GUI thread and flags the image as changed. updatePaintNode then uploads that image as a texture
 * into a FrameNode during the scene graph sync. The flags m_resized, m_dirty and m_frameChanged
 * carry work from size changes, markDirty and rendering over to the next frame or sync.
 */
#include "scene/render/SceneSurface.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <memory>

namespace corvanta {

namespace {

// A 3× display therefore renders at 2×, and the scene graph stretches the texture by linear
// filtering.
constexpr double kMaxResolution = 2.0;

/// Holds the frame texture: QSGImageNode's own texture ownership differs between scene graph
/// backends when a texture is replaced, so the texture's lifetime is kept here instead.
class FrameNode : public QSGNode {
public:
    explicit FrameNode(QSGImageNode* image)
        : m_image(image)
    {
        appendChildNode(m_image);
    }
    ~FrameNode() override
    {
        removeChildNode(m_image);
        delete m_image;
    }
    FrameNode(const FrameNode&) = delete;
    FrameNode& operator=(const FrameNode&) = delete;
    FrameNode(FrameNode&&) = delete;
    FrameNode& operator=(FrameNode&&) = delete;

    QSGImageNode* image() const { return m_image; }
    void replaceTexture(QSGTexture* texture)
    {
        // The old texture stays alive until the image node points at the new one, and is deleted
        // when `previous` leaves scope.
        std::unique_ptr<QSGTexture> previous = std::move(m_texture);
        m_texture.reset(texture);
        m_image->setTexture(texture);
    }

private:
    QSGImageNode* m_image;
    std::unique_ptr<QSGTexture> m_texture;
};

} // namespace

SceneSurface::SceneSurface(QColor background, QQuickItem* host)
    : QQuickItem(host)
    , m_renderer(background)
{
    setFlag(ItemHasContents);
    followHost();
    if (window() != nullptr)
        attachWindow(window());
}

SceneSurface::~SceneSurface()
{
    QObject::disconnect(m_frameConnection);
}

double SceneSurface::resolution() const
{
    const double ratio = m_window ? m_window->effectiveDevicePixelRatio() : 1.0;
    // A ratio of 0 or below counts as 1; for example, a ratio of 2.5 gives 2.
    return std::min(ratio > 0.0 ? ratio : 1.0, kMaxResolution);
}

void SceneSurface::setFrameCallback(std::function<void()> callback)
{
    m_frameCallback = std::move(callback);
    // Requests a frame so a newly set callback starts running without waiting for some other
    // change.
    requestFrame();
}

void SceneSurface::setResizeCallback(std::function<void()> callback)
{
    m_resizeCallback = std::move(callback);
}

void SceneSurface::markDirty()
{
    m_dirty = true;
    requestFrame();
}

void SceneSurface::followHost()
{
    QQuickItem* host = parentItem();
    if (host == nullptr)
        return;
    setSize(host->size());
    // Connected with this item as context, so the lambdas stop firing once the surface is
    // destroyed.
    connect(host, &QQuickItem::widthChanged, this, [this, host] { setWidth(host->width()); });
    connect(host, &QQuickItem::heightChanged, this, [this, host] { setHeight(host->height()); });
}

void SceneSurface::attachWindow(QQuickWindow* window)
{
    // Drops the previous window's connection first, so onFrame is never connected to two windows
    // at once.
    QObject::disconnect(m_frameConnection);
    m_window = window;
    if (window == nullptr)
        return;
    // afterAnimating is emitted on the GUI thread at the start of every frame, before the scene graph
    // syncs, so the scene can be advanced and drawn there and picked up by this very frame.
    m_frameConnection = connect(window, &QQuickWindow::afterAnimating, this, &SceneSurface::onFrame);
    // The new window may have another size or pixel ratio, so the next frame is handled as a
    // resize.
    m_resized = true;
    requestFrame();
}

void SceneSurface::requestFrame()
{
    if (m_window)
        m_window->update();
}

void SceneSurface::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        m_resized = true;
        requestFrame();
    }
}

void SceneSurface::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        attachWindow(value.window);
}

void SceneSurface::onFrame()
{
    const double currentResolution = resolution();
    // A changed pixel ratio is handled like a resize: the resize callback runs and the scene is
    // redrawn at the new device size.
    if (currentResolution != m_renderedResolution)
        m_resized = true;
    if (m_resized) {
        m_resized = false;
        m_dirty = true;
        if (m_resizeCallback)
            m_resizeCallback();
    }
    if (m_frameCallback) {
        // A copy, so the callback may replace or clear itself while it runs.
        const std::function<void()> callback = m_frameCallback;
        callback();
    }
    if (m_dirty) {
        m_dirty = false;
        // renderInto keeps m_frame's buffer unless the device size or the image format changed.
        m_renderer.renderInto(m_frame, size(), currentResolution);
        m_renderedResolution = currentResolution;
        // Tells updatePaintNode to upload a new texture, and update() schedules that sync.
        m_frameChanged = true;
        ++m_frameCount;
        update();
    }
    // While a frame callback is set, each frame requests the next one, so the callback runs on
    // every frame, as an animation would.
    if (m_frameCallback)
        requestFrame();
}

QSGNode* SceneSurface::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* /*data*/)
{
    auto* node = static_cast<FrameNode*>(oldNode);
    // With no image yet, or no window, the node is deleted and the item shows nothing.
    if (m_frame.isNull() || m_window == nullptr) {
        delete node;
        return nullptr;
    }
    if (node == nullptr) {
        // A new node has no texture, so an upload is forced even if the image did not change.
        node = new FrameNode(m_window->createImageNode());
        m_frameChanged = true;
    }
    if (m_frameChanged) {
        m_frameChanged = false;
        node->replaceTexture(m_window->createTextureFromImage(m_frame));
        node->image()->setFiltering(QSGTexture::Linear);
    }
    // The rect is in logical units: device pixels divided by resolution. For example, 801×601
    // pixels at 2 give 400.5×300.5.
    node->image()->setRect(QRectF(QPointF(0.0, 0.0), QSizeF(m_frame.size()) / m_renderedResolution));
    return node;
}

} // namespace corvanta
