#pragma once

#include "scene/render/SceneNode.h"
#include "scene/render/SceneTexture.h"

#include <QImage>

#include <memory>

namespace corvanta {

/// Draws a texture at the node's place. At the texture's own resolution and without rotation it is a
/// plain blit; at another axis-aligned size it is rescaled once and the result reused while the size
/// holds; rotated, it is transformed per frame.
class SceneSprite : public SceneNode {
public:
    explicit SceneSprite(std::shared_ptr<const SceneTexture> texture = {});

    const std::shared_ptr<const SceneTexture>& texture() const { return m_texture; }
    void setTexture(std::shared_ptr<const SceneTexture> texture);

protected:
    void drawContent(QPainter& painter, const QTransform& world, double alpha) override;

private:
    std::shared_ptr<const SceneTexture> m_texture;
    QImage m_scaled;
};

} // namespace corvanta
