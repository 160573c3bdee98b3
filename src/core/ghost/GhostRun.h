#pragma once

#include "ghost/GhostGap.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace corvanta {

/// Where the ghost is at one playing time. Kart racing: x the lateral offset, y the track distance;
/// river drift: the boat's x and y; target reach and trajectory follow: the recorded input.
struct GhostPose {
    double elapsedMs = 0.0;
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const GhostPose&, const GhostPose&) = default;
};

/// A stored session prepared to be raced against: its poses over playing time, taken from the same
/// re-simulation the replay views draw, and its progress in the figure the live run is compared by.
/// Immutable once built, so it can be prepared on a worker and read by the frame loop.
class GhostRun {
public:
    /// The run of a stored record; nullopt when the record is damaged (no id, no usable replay, or a
    /// replay the game's player refuses or that yields no poses).
    [[nodiscard]] static std::optional<GhostRun> fromRecord(const nlohmann::ordered_json& record);

    [[nodiscard]] const std::string& sessionId() const { return m_sessionId; }
    [[nodiscard]] const std::string& gameId() const { return m_gameId; }
    [[nodiscard]] const std::vector<GhostPose>& poses() const { return m_poses; }

    /// The last pose at or before `t`; before the first, the first (the replay views' rule).
    [[nodiscard]] const GhostPose& poseAt(double t) const;
    /// The poses after `t − windowMs` up to `t`.
    [[nodiscard]] std::span<const GhostPose> trail(double t, double windowMs) const;
    /// The ghost's progress at `t`, in the unit of liveGhostProgress(): kart distance, coins collected,
    /// targets reached, milliseconds in range.
    [[nodiscard]] double progressAt(double t) const;
    /// How the live run with `liveProgress` at playing time `t` stands against the ghost.
    [[nodiscard]] GhostGap gapAt(double liveProgress, double t) const;

private:
    struct ProgressPoint {
        double elapsedMs = 0.0;
        double value = 0.0;
    };

    GhostRun() = default;
    void buildKart(const nlohmann::ordered_json& replay, const nlohmann::ordered_json& config);
    void buildRiver(const nlohmann::ordered_json& replay, const nlohmann::ordered_json& config);
    void buildTargetReach(const nlohmann::ordered_json& replay, const nlohmann::ordered_json& config);
    void buildTrajectory(const nlohmann::ordered_json& replay, const nlohmann::ordered_json& config);
    /// Time the ghost first reached `value`, nullopt if it never did.
    [[nodiscard]] std::optional<double> reachedAt(double value) const;

    std::string m_sessionId;
    std::string m_gameId;
    std::vector<GhostPose> m_poses;
    /// Non-decreasing values, sorted by time.
    std::vector<ProgressPoint> m_progress;
};

} // namespace corvanta
