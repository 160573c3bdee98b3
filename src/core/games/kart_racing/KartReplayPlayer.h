#pragma once

#include "games/kart_racing/KartConfig.h"
#include "games/kart_racing/KartPhysics.h"
#include "games/kart_racing/KartSceneState.h"
#include "games/kart_racing/KartTrack.h"
#include "replay/ReplayPlayer.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace corvanta {

/// One re-simulated kart state.
struct KartReplayFrame {
    double elapsedMs = 0.0;
    KartState kart;
};

/// Entities rebuilt for one instant; owned by the caller so the scene state can refer to them.
struct KartReplayEntities {
    std::vector<KartCoin> coins;
    std::vector<KartObstacle> obstacles;
    std::vector<KartItem> items;
};

/// Whether a stored event is one of the kart's and carries what its type needs.
bool isValidKartEvent(const ReplayEvent& event);

/// Replay of a kart racing session: the kart re-simulated from the recorded input with the game's own
/// physics step; coins, obstacles, items, hits, shield, boost and the finish taken from the events.
class KartReplayPlayer : public ReplayPlayer {
public:
    /// Beyond this many steps the re-simulation holds its last state, so a damaged duration cannot make
    /// loading run away (the default step covers more than 36 minutes).
    static constexpr std::size_t kMaxFrames = std::size_t {1} << 17;

    KartReplayPlayer();

    /// The playback configuration: the defaults until a record is loaded.
    [[nodiscard]] const KartConfig& config() const { return m_config; }
    [[nodiscard]] const KartTrack& track() const { return m_track; }
    [[nodiscard]] const std::vector<KartReplayFrame>& frames() const { return m_frames; }
    /// Accepted events sorted by time.
    [[nodiscard]] const std::vector<ReplayEvent>& events() const { return m_events; }

    /// The last frame at or before `t`; before the first, the first. Nullptr without frames.
    [[nodiscard]] const KartReplayFrame* frameAt(double t) const;
    /// The dynamic view's state at `t`, with `entities` filled for it. Requires frames.
    [[nodiscard]] KartSceneState sceneStateAt(double t, KartReplayEntities& entities) const;
    /// The kart's state at the time of every "obstacle-hit", for the trajectory map.
    [[nodiscard]] std::vector<KartState> hitPositions() const;

protected:
    /// Throws TrainingError("卡丁车回放缺少训练开始事件。") without a valid "kart-start".
    void prepare(const ReplayRecord& replay, const nlohmann::ordered_json& gameConfig) override;

private:
    /// An entity with the times of its spawn and of the event that ends or marks it.
    template <typename Entity> struct Timed {
        Entity entity;
        double spawnedAt = 0.0;
        std::optional<double> markedAt;
    };

    void collectEntities();
    void resimulate(const ReplayRecord& replay, const ReplayEvent& start);
    [[nodiscard]] KartEffects effectsAt(double u) const;

    KartConfig m_config;
    KartTrack m_track;
    std::vector<ReplayEvent> m_events;
    std::vector<KartReplayFrame> m_frames;
    std::vector<double> m_slowdownHits;
    std::vector<double> m_boostStarts;
    std::vector<double> m_boostEnds;
    std::vector<double> m_shieldStarts;
    std::vector<double> m_shieldEnds;
    std::optional<double> m_completedAt;
    std::vector<Timed<KartCoin>> m_coins;
    std::vector<Timed<KartObstacle>> m_obstacles;
    std::vector<Timed<KartItem>> m_items;
    std::vector<ReplaySample> m_samples;
};

} // namespace corvanta
