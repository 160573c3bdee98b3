#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

class SceneContainer;
class SceneSprite;

/// A fixed set of sprites, created hidden, bound to entity ids while they are drawn. An entity without a
/// free sprite is simply not drawn that frame.
class SpritePool {
public:
    SpritePool(SceneContainer& layer, std::size_t size);

    /// Starts a frame: nothing drawn yet.
    void beginFrame();
    /// The sprite bound to `id`, else a free one newly bound (visible, alpha 1); null when none is free.
    SceneSprite* acquire(std::string_view id);
    /// Unbinds and hides every bound sprite not acquired since beginFrame().
    void releaseMissing();

    [[nodiscard]] std::size_t size() const { return m_slots.size(); }
    [[nodiscard]] std::size_t boundCount() const;

private:
    struct Slot {
        SceneSprite* sprite = nullptr;
        std::string id;
        bool bound = false;
        bool drawn = false;
    };
    std::vector<Slot> m_slots;
};

} // namespace corvanta
