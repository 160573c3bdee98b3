#pragma once

#include "training/TrainingFormat.h"

#include <algorithm>

namespace corvanta {

/// The frame-to-step bookkeeping of the driving games: each playing frame adds its real delta (capped)
/// to an accumulator that runs fixed simulation steps, at most a few per frame; time beyond that cap is
/// dropped, so the simulation falls behind instead of catching up in bursts.
class FixedStepLoop {
public:
    /// A new session: no simulated time; the first playing frame counts from its own instant.
    void reset(double t)
    {
        m_simulatedElapsedMs = 0.0;
        m_accumulatorMs = 0.0;
        m_playedLastFrame = false;
        m_lastFrameAt = t;
    }
    void pause(double t)
    {
        m_accumulatorMs = 0.0;
        m_lastFrameAt = t;
    }
    /// The clock plays from `t` on, so the next frame counts its time from this instant.
    void resume(double t)
    {
        m_playedLastFrame = true;
        m_lastFrameAt = t;
    }
    /// A frame outside play.
    void idle(double t)
    {
        m_playedLastFrame = false;
        m_lastFrameAt = t;
    }

    /// A playing frame at `t`: runs `step(simulatedMs, dtSeconds)` for every whole `stepMs` accumulated,
    /// at most `maxSteps` times, never letting simulated time pass `playingMs`.
    template <typename Step>
    void advance(double t, double playingMs, double stepMs, double maxFrameDeltaMs, int maxSteps, Step&& step)
    {
        if (!m_playedLastFrame) {
            m_lastFrameAt = t;
        }
        m_playedLastFrame = true;
        m_accumulatorMs += clamp(t - m_lastFrameAt, 0.0, maxFrameDeltaMs);
        m_lastFrameAt = t;
        int steps = 0;
        while (m_accumulatorMs >= stepMs && steps < maxSteps) {
            m_simulatedElapsedMs = std::min(m_simulatedElapsedMs + stepMs, playingMs);
            step(m_simulatedElapsedMs, stepMs / 1000.0);
            m_accumulatorMs -= stepMs;
            ++steps;
        }
        if (steps >= maxSteps) {
            m_accumulatorMs = 0.0;
        }
    }

    [[nodiscard]] double simulatedElapsedMs() const { return m_simulatedElapsedMs; }

private:
    double m_simulatedElapsedMs = 0.0;
    double m_accumulatorMs = 0.0;
    double m_lastFrameAt = 0.0;
    bool m_playedLastFrame = false;
};

} // namespace corvanta
