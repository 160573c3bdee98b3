/*
 * Binds a fixed set of sprites, all added hidden to one layer at construction, to entity ids frame
 * by frame. Each frame runs beginFrame, then acquire per drawn entity, then releaseMissing;
 * without beginFrame every binding stays marked drawn, so none is released.
 */
#include "scene/shared/SpritePool.h"

#include "scene/render/SceneContainer.h"
#include "scene/render/SceneSprite.h"

#include <algorithm>

namespace corvanta {

SpritePool::SpritePool(SceneContainer& layer, std::size_t size)
    : m_slots(size)
{
    for (Slot& slot : m_slots) {
        slot.sprite = &layer.add<SceneSprite>();
        slot.sprite->setVisible(false);
    }
}

void SpritePool::beginFrame()
{
    for (Slot& slot : m_slots) {
        slot.drawn = false;
    }
}

SceneSprite* SpritePool::acquire(std::string_view id)
{
    auto found = std::find_if(
        m_slots.begin(), m_slots.end(), [id](const Slot& slot) { return slot.bound && slot.id == id; });
    // Only a newly bound sprite is reset to visible and alpha 1, so one held across frames keeps
    // the alpha its scene set.
    if (found == m_slots.end()) {
        found = std::find_if(m_slots.begin(), m_slots.end(), [](const Slot& slot) { return !slot.bound; });
        if (found == m_slots.end()) {
            return nullptr;
        }
        found->bound = true;
        found->id = id;
        found->sprite->setVisible(true);
        found->sprite->setAlpha(1.0);
    }
    // Acquiring the same id twice in a frame returns the same sprite.
    found->drawn = true;
    return found->sprite;
}

void SpritePool::releaseMissing()
{
    for (Slot& slot : m_slots) {
        if (slot.bound && !slot.drawn) {
            slot.bound = false;
            slot.id.clear();
            slot.sprite->setVisible(false);
        }
    }
}

std::size_t SpritePool::boundCount() const
{
    return static_cast<std::size_t>(
        std::count_if(m_slots.begin(), m_slots.end(), [](const Slot& slot) { return slot.bound; }));
}

} // namespace corvanta
