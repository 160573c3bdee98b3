#include "BenchApplication.h"
#include "games/target_reach/TargetReachDefinition.h"
#include "games/target_reach/TargetReachGame.h"
#include "scene/render/SceneRenderer.h"
#include "scene/target_reach/TargetReachScene.h"
#include "scene/training/GameScene.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace corvanta {
namespace {

const QSizeF kScreen = kBenchScreen;

/// A live target reach frame with everything on screen: ring, half-full hold arc, dot and prompt; with
/// `ghost`, also the stored session's faint trail.
void runTargetReachFrame(benchmark::State& state, bool ghost)
{
    ensureApplication();
    const double resolution = static_cast<double>(state.range(0));
    TargetReachGame game(
        TargetReachConfig {}, GameHooks {}, TargetReachHooks {}, [](std::size_t) { return 0U; });
    SceneRenderer renderer(sceneBackground("target-reach"));
    TargetReachScene scene(renderer.stage(), game);
    scene.setGhost(ghost ? loadBenchGhost("target-reach") : nullptr);
    game.setInput({0.0, 0.0, true, true, 0.0}, 0.0);
    game.start(0.0);
    game.update(0.0);
    game.update(3000.0);
    game.setInput({-0.7, 0.0, true, true, 0.0}, 3000.0);
    game.update(3016.0);
    const double t = 3166.0;
    game.update(t);
    QImage frame;
    for (auto _ : state) {
        game.update(t);
        scene.render(t, kScreen, resolution);
        renderer.renderInto(frame, kScreen, resolution);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

void targetReachFrame(benchmark::State& state)
{
    runTargetReachFrame(state, false);
}
BENCHMARK(targetReachFrame)->Apply(repeatedFrames)->Arg(1)->Arg(2);

void targetReachFrameWithGhost(benchmark::State& state)
{
    runTargetReachFrame(state, true);
}
BENCHMARK(targetReachFrameWithGhost)->Apply(repeatedFrames)->Arg(1);

/// The replay views of the stored two-minute-class session, as the history panel redraws them.
void targetReachReplayFrame(benchmark::State& state)
{
    benchReplayView(state, TargetReachDefinition {}, "target-reach-record.json", 2000);
}
BENCHMARK(targetReachReplayFrame)->Apply(frameTiming)->Arg(0)->Arg(1);

/// The trajectory view of a stored record claiming range(0) targets at the four places, half of them
/// at places of their own: the drawing cost must level off at the player's target limit.
void targetReachCrowdedTrajectory(benchmark::State& state)
{
    ensureApplication();
    const auto count = static_cast<int>(state.range(0));
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (int i = 1; i <= count; ++i) {
        const double offset = i % 2 == 0 ? 0.0 : static_cast<double>(i) / (2.0 * count);
        const double x = i % 4 < 2 ? 0.7 - offset : -0.7 + offset;
        events.push_back({{"elapsedMs", i}, {"type", "target-start"},
            {"payload", {{"index", i}, {"targetX", x}, {"targetY", 0.0}}}});
        events.push_back({{"elapsedMs", i}, {"type", i % 5 == 0 ? "target-failed" : "target-success"},
            {"payload", {{"index", i}}}});
    }
    const TargetReachDefinition definition;
    const std::unique_ptr<ReplayView> view = ReplayView::create(definition, [] { return 0.0; });
    view->load({{"durationMs", count + 1}, {"events", events}}, nullptr);
    view->setMode(ReplayMode::Trajectory);
    for (auto _ : state) {
        const QImage image = view->renderImage(kScreen, 1.0);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(targetReachCrowdedTrajectory)->Apply(frameTiming)->Arg(20)->Arg(2000)->Arg(200000);

} // namespace
} // namespace corvanta
