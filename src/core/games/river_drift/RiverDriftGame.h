#pragma once

#include "games/river_drift/RiverConfig.h"
#include "games/river_drift/RiverPhysics.h"
#include "games/river_drift/RiverSceneState.h"
#include "games/river_drift/RiverStatistics.h"
#include "games/river_drift/RiverWorld.h"
#include "games/shared/FixedStepLoop.h"
#include "games/shared/HudCadence.h"
#include "training/GameSession.h"
#include "training/TrainingFormat.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace corvanta {

/// A visual effect the last frame's simulation steps asked for, at a view position.
struct RiverFeedback {
    enum class Kind { Coin, Hit, Wake };
    Kind kind = Kind::Coin;
    double x = 0.0;
    double y = 0.0;
    /// Simulated playing time of the step (the hit splash is keyed to it).
    double elapsedMs = 0.0;
};

/// River drift: a boat steered in two dimensions down a winding river for a fixed 90 s of playing time,
/// fixed-step simulation at 60 steps per second behind an accumulator, a seeded world of segments, coins
/// and obstacles, and a result delivered in the frame that reaches the end.
class RiverDriftGame : public GameSession {
public:
    using SeedSource = std::function<std::uint32_t()>;

    RiverDriftGame(RiverConfig config, GameHooks hooks, SeedSource seeds = randomSeed);

    [[nodiscard]] const RiverConfig& config() const { return m_config; }
    [[nodiscard]] const RiverWorld& world() const { return m_world; }
    [[nodiscard]] const BoatState& boat() const { return m_boat; }
    [[nodiscard]] double simulatedElapsedMs() const { return m_steps.simulatedElapsedMs(); }
    [[nodiscard]] const std::vector<RiverSample>& samples() const { return m_samples; }

    /// The frame the scene draws at `t`.
    [[nodiscard]] RiverSceneState sceneState(double t) const;
    /// Effects of the last update() and the simulated seconds its steps covered (particles advance only
    /// by simulated time); the serial grows by one per update so a scene handles each frame once.
    [[nodiscard]] const std::vector<RiverFeedback>& frameFeedback() const { return m_feedback; }
    [[nodiscard]] double frameStepSeconds() const { return m_frameStepSeconds; }
    [[nodiscard]] std::uint64_t frameSerial() const { return m_frameSerial; }

    /// Neutral during the countdown and after completion; while playing a point that steers towards the
    /// nearest coin ahead and around the obstacles in the way.
    [[nodiscard]] OptionalWristGuidance guidance(double t) const override;

protected:
    void onStart(double t) override;
    void onPause(double t) override;
    void onResume(double t) override;
    void advance(double t) override;
    void idle(double t) override;
    void publishHud() override;

private:
    void beginFrame(double t);
    void fixedUpdate(double t, double dtSeconds);
    void complete(double t);
    void publishHudAt(double t, bool force);
    [[nodiscard]] BoatBounds boatBounds() const;
    [[nodiscard]] double steeringTarget() const;

    RiverConfig m_config;
    RiverWorld m_world;
    SeedSource m_seeds;
    BoatState m_boat;
    std::vector<RiverSample> m_samples;
    std::vector<RiverFeedback> m_feedback;
    std::uint64_t m_frameSerial = 0;
    double m_frameStepSeconds = 0.0;
    double m_nextMetricElapsedMs = 0.0;
    HudThrottle m_hudThrottle;
    double m_nextWakeElapsedMs = 0.0;
    FixedStepLoop m_steps;
    double m_now = 0.0;
};

} // namespace corvanta
