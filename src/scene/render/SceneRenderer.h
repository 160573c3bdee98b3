#pragma once

#include "scene/render/SceneContainer.h"

#include <QColor>
#include <QImage>
#include <QSizeF>

class QPainter;

namespace corvanta {

/// A scene with its background: the stage and everything added to it, drawn in logical units at a
/// resolution factor. The on-screen surface and offscreen renders share this one drawing path.
class SceneRenderer {
public:
    explicit SceneRenderer(QColor background = Qt::transparent);

    SceneContainer& stage() { return m_stage; }
    QColor background() const { return m_background; }
    void setBackground(const QColor& background) { m_background = background; }

    /// Draws onto a device of `logicalSize` × `resolution` pixels.
    void render(QPainter& painter, QSizeF logicalSize, double resolution);
    /// Renders into `target`, reallocating it only when the device size changes. The drawing runs on a
    /// thread of Qt's global pool while the caller waits, so nothing else may touch the scene meanwhile.
    void renderInto(QImage& target, QSizeF logicalSize, double resolution);
    QImage renderImage(QSizeF logicalSize, double resolution);

    /// ceil(logical × resolution) per side, at least 0.
    static QSize deviceSize(QSizeF logicalSize, double resolution);

private:
    SceneContainer m_stage;
    QColor m_background;
};

} // namespace corvanta
