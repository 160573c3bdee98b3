// One river drift scene frame at 1440 × 900: the scene's nodes brought up to date and rasterised
// offscreen, as the surface does each window frame.
#include "BenchApplication.h"
#include "GuidedLiveFrame.h"
#include "games/river_drift/RiverDriftGame.h"
#include "scene/render/SceneRenderer.h"
#include "scene/river_drift/RiverGameScene.h"
#include "scene/river_drift/RiverScene.h"
#include "scene/training/GameScene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace corvanta {
namespace {

const QSizeF kScreen = kBenchScreen;

/// Every coin and obstacle slot in view (16 coins, 12 obstacles, a third of them hit), a winding river,
/// wakes and a splash flying: the heaviest frame the live scene draws.
void riverSceneFullRiver(benchmark::State& state)
{
    ensureApplication();
    const double resolution = static_cast<double>(state.range(0));
    const RiverConfig config;
    RiverWorld world(config);
    world.reset(7.0, {});
    std::vector<RiverCoin> coins(16);
    std::vector<RiverObstacle> obstacles(12);
    const char* kinds[] = {"rock", "stump", "crate", "weed"};
    for (int i = 0; i < 16; ++i) {
        coins[static_cast<std::size_t>(i)] = {"coin-" + std::to_string(i), 0.35 + 0.1 * (i % 4),
            -0.05 + 0.07 * i, 0.026, "pattern-0", "straight", true};
    }
    for (int i = 0; i < 12; ++i) {
        obstacles[static_cast<std::size_t>(i)] = {"obstacle-" + std::to_string(i), 0.3 + 0.13 * (i % 4),
            -0.08 + 0.095 * i, 0.048, kinds[i % 4], true, i % 3 == 0};
    }
    RiverSceneState frame;
    frame.segments = world.segments();
    frame.coins = coins;
    frame.obstacles = obstacles;
    frame.boat = {0.55, 0.7, 0.2, -0.05};
    frame.gameInput = {0.5, 0.3, true, true, 0.0};
    frame.state = SessionState::Playing;

    SceneRenderer renderer(sceneBackground("river-drift"));
    RiverScene scene(renderer.stage(), config);
    scene.render(frame, kScreen, resolution);
    QImage image;
    double t = 0.0;
    for (auto _ : state) {
        frame.elapsedMs = t;
        t += 1000.0 / 60.0;
        if (static_cast<int>(t / 140.0) != static_cast<int>((t - 1000.0 / 60.0) / 140.0)) {
            scene.spawnWake(frame.boat.x, frame.boat.y);
        }
        if (static_cast<int>(t / 1000.0) != static_cast<int>((t - 1000.0 / 60.0) / 1000.0)) {
            scene.spawnHitSplash(0.5, 0.6, t);
        }
        scene.updateParticles(1.0 / 60.0);
        scene.render(frame, kScreen, resolution);
        renderer.renderInto(image, kScreen, resolution);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(riverSceneFullRiver)->Apply(repeatedFrames)->MinTime(0.3)->Arg(1)->Arg(2);

/// The live game's whole frame, steered by its guidance.
void riverLiveFrame(benchmark::State& state)
{
    runGuidedLiveFrames<RiverDriftGame, RiverConfig, RiverGameScene>(state, "river-drift");
}
BENCHMARK(riverLiveFrame)->Apply(frameTiming)->MinTime(2.0);

/// The same frame racing the stored session's translucent boat.
void riverLiveFrameWithGhost(benchmark::State& state)
{
    runGuidedLiveFrames<RiverDriftGame, RiverConfig, RiverGameScene>(state, "river-drift", true);
}
BENCHMARK(riverLiveFrameWithGhost)->Apply(frameTiming)->MinTime(2.0);

} // namespace
} // namespace corvanta
