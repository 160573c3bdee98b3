#pragma once

#include "games/kart_racing/KartConfig.h"
#include "games/kart_racing/KartPhysics.h"
#include "games/kart_racing/KartSceneState.h"
#include "games/kart_racing/KartStatistics.h"
#include "games/kart_racing/KartTrack.h"
#include "games/kart_racing/KartWorld.h"
#include "games/shared/FixedStepLoop.h"
#include "games/shared/HudCadence.h"
#include "training/GameSession.h"
#include "training/TrainingFormat.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvanta {

/// A visual burst the last frame's simulation asked for.
struct KartFeedback {
    enum class Kind { Coin, Hit, Item };
    Kind kind = Kind::Coin;
    double distance = 0.0;
    double lateral = 0.0;
    /// Playing time of the step (the hit shake is keyed to it).
    double elapsedMs = 0.0;
    /// 0xRRGGBB of an item burst: shield 0x61D8FF, boost 0xFF9B42.
    std::uint32_t colour = 0;
};

/// Kart racing: a 1000-unit track driven with steering, throttle and brake, fixed-step physics at 60
/// steps per second behind an accumulator, a seeded entity world, and a finish that delivers the result
/// 800 ms after the line or the time limit.
class KartRacingGame : public GameSession {
public:
    using SeedSource = std::function<std::uint32_t()>;

    KartRacingGame(KartConfig config, GameHooks hooks, SeedSource seeds = randomSeed);

    [[nodiscard]] const KartConfig& config() const { return m_config; }
    [[nodiscard]] const KartTrack& track() const { return m_track; }
    [[nodiscard]] const KartWorld& world() const { return m_world; }
    [[nodiscard]] const KartState& kart() const { return m_kart; }
    [[nodiscard]] double simulatedElapsedMs() const { return m_steps.simulatedElapsedMs(); }
    [[nodiscard]] const std::vector<KartSample>& samples() const { return m_samples; }
    /// A result is pending and not yet delivered.
    [[nodiscard]] bool finishing() const { return m_pendingResult.has_value() && !m_completionDelivered; }

    /// The frame the scene draws at `t`.
    [[nodiscard]] KartSceneState sceneState(double t) const;
    /// Bursts of the last update(); the serial grows by one per update so a scene handles each once.
    [[nodiscard]] const std::vector<KartFeedback>& frameFeedback() const { return m_feedback; }
    [[nodiscard]] std::uint64_t frameSerial() const { return m_frameSerial; }

    /// Neutral during the countdown and after the finish; while playing a point whose x steers towards
    /// the next coins around the obstacles ahead and whose y holds a forward tilt.
    [[nodiscard]] OptionalWristGuidance guidance(double t) const override;

protected:
    void onStart(double t) override;
    void onPause(double t) override;
    void onResume(double t) override;
    void onAbort(double t) override;
    void advance(double t) override;
    void idle(double t) override;
    void publishHud() override;

private:
    void beginFrame(double t);
    void fixedUpdate(double t, double dtSeconds);
    void collectFeedback(double t);
    void publishTrackEvents(double t);
    void beginFinish(double t, const char* reason);
    void publishHudAt(double t, bool force);
    [[nodiscard]] double progress() const;
    [[nodiscard]] double steeringTarget() const;

    KartConfig m_config;
    KartTrack m_track;
    KartWorld m_world;
    SeedSource m_seeds;
    KartState m_kart;
    std::vector<KartSample> m_samples;
    std::vector<KartFeedback> m_feedback;
    std::uint64_t m_frameSerial = 0;
    double m_nextMetricElapsedMs = 0.0;
    HudThrottle m_hudThrottle;
    double m_nextCheckpoint = 0.25;
    std::string m_currentSegmentId;
    FixedStepLoop m_steps;
    double m_now = 0.0;
    double m_finishStartedAt = 0.0;
    std::optional<GameResult> m_pendingResult;
    bool m_completionDelivered = false;
};

} // namespace corvanta
