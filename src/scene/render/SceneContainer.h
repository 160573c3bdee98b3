#pragma once

#include "scene/render/SceneNode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace corvanta {

/// A node that owns its children; destroying a container destroys its whole subtree.
class SceneContainer : public SceneNode {
public:
    SceneContainer() = default;
    ~SceneContainer() override;
    SceneContainer(const SceneContainer&) = delete;
    SceneContainer& operator=(const SceneContainer&) = delete;
    SceneContainer(SceneContainer&&) = delete;
    SceneContainer& operator=(SceneContainer&&) = delete;

    /// Creates a child in place; the reference stays valid until the child is removed or the
    /// container is destroyed.
    template <typename Node, typename... Args> Node& add(Args&&... args)
    {
        auto node = std::make_unique<Node>(std::forward<Args>(args)...);
        Node& ref = *node;
        addChild(std::move(node));
        return ref;
    }

    SceneNode& addChild(std::unique_ptr<SceneNode> child);
    /// Detaches `child` and hands it back; null when it is not a child of this container.
    std::unique_ptr<SceneNode> takeChild(const SceneNode& child);
    /// Destroys `child` and its subtree; does nothing when it is not a child of this container.
    void removeChild(const SceneNode& child);
    /// Destroys every child.
    void clear();

    std::size_t childCount() const { return m_children.size(); }
    /// Children in drawing order (z-index, then insertion).
    std::vector<SceneNode*> children();

protected:
    void drawContent(QPainter& painter, const QTransform& world, double alpha) override;
    /// The first child that draws anything (in drawing order) covers it.
    bool contentCoversOpaquely(const QRectF& rect) override;

private:
    friend class SceneNode;
    void markOrderDirty() { m_orderDirty = true; }
    void sortChildren();

    std::vector<std::unique_ptr<SceneNode>> m_children;
    std::uint64_t m_nextSequence = 0;
    bool m_orderDirty = false;
};

} // namespace corvanta
