#pragma once

#include "games/river_drift/RiverConfig.h"
#include "games/river_drift/RiverPhysics.h"
#include "games/river_drift/RiverSceneState.h"
#include "games/river_drift/RiverWorld.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplaySampling.h"

#include <cstddef>
#include <vector>

namespace corvanta {

/// One re-simulated instant: the boat and the flow distance since the start.
struct RiverReplayFrame {
    double elapsedMs = 0.0;
    BoatState boat;
    double worldDistance = 0.0;
};

/// Segments and entities rebuilt for one instant; owned by the caller so the scene state can refer to
/// them.
struct RiverReplayEntities {
    std::vector<RiverSegment> segments;
    std::vector<RiverCoin> coins;
    std::vector<RiverObstacle> obstacles;
};

/// A point of the trajectory view: across the river (0..1) at a playing time.
struct RiverTrajectoryMark {
    enum class Kind { Coin, Obstacle, Hit };
    Kind kind = Kind::Coin;
    double x = 0.5;
    double elapsedMs = 0.0;
};

/// Whether a stored event is one of river drift's and carries what its type needs.
bool isValidRiverEvent(const ReplayEvent& event);

/// Replay of a river drift session: the boat and the flow re-simulated from the recorded input with the
/// game's boat step on a river taken as centred; segments, coins, obstacles and hits from the events.
class RiverReplayPlayer : public ReplayPlayer {
public:
    /// Beyond this many steps the re-simulation stops, so a damaged duration cannot make loading run
    /// away (the default step covers more than 36 minutes).
    static constexpr std::size_t kMaxFrames = std::size_t {1} << 17;

    /// The playback configuration: the defaults until a record is loaded.
    [[nodiscard]] const RiverConfig& config() const { return m_config; }
    [[nodiscard]] const std::vector<RiverReplayFrame>& frames() const { return m_frames; }
    /// Accepted events sorted by time.
    [[nodiscard]] const std::vector<ReplayEvent>& events() const { return m_events; }

    /// The last frame at or before `t`; before the first, the first. Nullptr without frames.
    [[nodiscard]] const RiverReplayFrame* frameAt(double t) const;
    /// The flow distance at `t` (0 without frames).
    [[nodiscard]] double worldDistanceAt(double t) const;
    /// When an object placed at `spawnedAt` at height `y` reaches the boat's home line: the first frame
    /// at or after `spawnedAt` whose flow has carried it there, else the record's end.
    [[nodiscard]] double encounterElapsed(double spawnedAt, double y) const;
    /// The dynamic view's state at `t`, with `entities` filled for it.
    [[nodiscard]] RiverSceneState sceneStateAt(double t, RiverReplayEntities& entities) const;
    /// Coins and obstacles where the boat met them, and the hits, for the trajectory view.
    [[nodiscard]] std::vector<RiverTrajectoryMark> trajectoryMarks() const;

protected:
    /// Throws TrainingError("漂流回放缺少训练开始事件。") without a valid "river-start".
    void prepare(const ReplayRecord& replay, const nlohmann::ordered_json& gameConfig) override;

private:
    void resimulate(double durationMs, const ReplayEvent& start);
    [[nodiscard]] bool slowedAt(double u) const;
    [[nodiscard]] bool happenedBy(const char* type, const std::string& id, double t) const;

    RiverConfig m_config;
    std::vector<ReplayEvent> m_events;
    std::vector<RiverReplayFrame> m_frames;
    std::vector<double> m_hits;
    std::vector<ReplaySample> m_samples;
    double m_durationMs = 0.0;
};

} // namespace corvanta
