// Trajectory follow at 1440 × 900: one live frame (the scene brought up to date and rasterised offscreen,
// as the surface does each window frame) and the replay views of the stored 60 s session.
#include "BenchApplication.h"
#include "games/trajectory_follow/TrajectoryFollowDefinition.h"
#include "games/trajectory_follow/TrajectoryFollowGame.h"
#include "scene/render/SceneRenderer.h"
#include "scene/training/GameScene.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace corvanta {
namespace {

const QSizeF kScreen = kBenchScreen;

/// Mid-session with a full 2.5 s trail: path, trail, guide ring and dot all on screen; with `ghost`, also
/// the stored session's faint trail.
void runTrajectoryFrame(benchmark::State& state, bool ghost)
{
    ensureApplication();
    const double resolution = static_cast<double>(state.range(0));
    TrajectoryFollowGame game(TrajectoryConfig {}, GameHooks {});
    SceneRenderer renderer(sceneBackground(TrajectoryFollowDefinition::kId));
    const std::unique_ptr<GameScene> scene
        = makeGameScene(TrajectoryFollowDefinition::kId, renderer.stage(), game);
    scene->setGhost(ghost ? loadBenchGhost(TrajectoryFollowDefinition::kId) : nullptr);
    game.setInput({0.0, 0.0, true, true, 0.0}, 0.0);
    game.start(0.0);
    double t = 3000.0;
    for (; t <= 3000.0 + 12000.0; t += 20.0) {
        const ReplaySample guide = referencePoint(game.config(), t - 3000.0);
        game.setInput({guide.x, guide.y + 0.05, true, true, t}, t);
        game.update(t);
    }
    QImage frame;
    scene->render(t, kScreen, resolution);
    for (auto _ : state) {
        game.update(t);
        scene->render(t, kScreen, resolution);
        renderer.renderInto(frame, kScreen, resolution);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void trajectoryFrame(benchmark::State& state)
{
    runTrajectoryFrame(state, false);
}
BENCHMARK(trajectoryFrame)->Apply(repeatedFrames)->Arg(1)->Arg(2);

void trajectoryFrameWithGhost(benchmark::State& state)
{
    runTrajectoryFrame(state, true);
}
BENCHMARK(trajectoryFrameWithGhost)->Apply(repeatedFrames)->Arg(1);

/// The dynamic (0) and trajectory (1) views of the stored session, as the history panel redraws them.
void trajectoryReplayFrame(benchmark::State& state)
{
    benchReplayView(state, TrajectoryFollowDefinition {}, "trajectory-follow-record.json", 30000);
}
BENCHMARK(trajectoryReplayFrame)->Apply(frameTiming)->Arg(0)->Arg(1);

} // namespace
} // namespace corvanta
