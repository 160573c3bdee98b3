/*
 * Owns a node's children and keeps them in drawing order. Adding stamps each child with a rising
 * sequence number and marks the order dirty. Every reader (children(), drawing, the opacity test)
 * sorts first, by z-index then sequence, and only when something changed.
 */
#include "scene/render/SceneContainer.h"

#include <algorithm>

namespace corvanta {

SceneContainer::~SceneContainer()
{
    // Children go first and in reverse order, so a child's destructor never sees a half-destroyed parent.
    clear();
}

SceneNode& SceneContainer::addChild(std::unique_ptr<SceneNode> child)
{
    // The child must not be null, since it is dereferenced at once. A former parent's pointer is
    // released rather than reset, so the node survives. Re-adding a child to this same container
    // moves it behind its equal-z siblings.
    if (SceneContainer* previous = child->parent(); previous != nullptr)
        previous->takeChild(*child).release();
    child->m_parent = this;
    child->m_sequence = m_nextSequence++;
    m_children.push_back(std::move(child));
    m_orderDirty = true;
    return *m_children.back();
}

std::unique_ptr<SceneNode> SceneContainer::takeChild(const SceneNode& child)
{
    const auto it = std::find_if(
        m_children.begin(), m_children.end(), [&child](const auto& owned) { return owned.get() == &child; });
    if (it == m_children.end())
        return nullptr;
    std::unique_ptr<SceneNode> taken = std::move(*it);
    // Erasing keeps the remaining children in sorted order, so the order flag stays as it was.
    m_children.erase(it);
    taken->m_parent = nullptr;
    return taken;
}

void SceneContainer::removeChild(const SceneNode& child)
{
    takeChild(child).reset();
}

void SceneContainer::clear()
{
    // Popping destroys from the end, the last-drawn child first. vector::clear does not promise
    // any order.
    while (!m_children.empty())
        m_children.pop_back();
}

std::vector<SceneNode*> SceneContainer::children()
{
    sortChildren();
    std::vector<SceneNode*> result;
    result.reserve(m_children.size());
    for (const auto& child : m_children)
        result.push_back(child.get());
    return result;
}

void SceneContainer::sortChildren()
{
    if (!m_orderDirty)
        return;
    // m_sequence is unique, so the unstable sort still yields one order. For example, (z 1, seq
    // 0), (z 0, seq 1), (z 0, seq 2) sort to seq 1, 2, 0.
    std::sort(m_children.begin(), m_children.end(), [](const auto& a, const auto& b) {
        return a->zIndex() != b->zIndex() ? a->zIndex() < b->zIndex() : a->m_sequence < b->m_sequence;
    });
    m_orderDirty = false;
}

bool SceneContainer::contentCoversOpaquely(const QRectF& rect)
{
    sortChildren();
    // Only the first visible child in drawing order can be the cover, because the cover must come
    // before everything else drawn. With no visible child the result is false.
    for (const auto& child : m_children) {
        if (child->isVisible())
            return child->coversOpaquely(rect);
    }
    return false;
}

void SceneContainer::drawContent(QPainter& painter, const QTransform& world, double alpha)
{
    sortChildren();
    for (const auto& child : m_children)
        child->draw(painter, world, alpha);
}

} // namespace corvanta
