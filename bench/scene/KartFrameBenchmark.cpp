// One kart scene frame at 1440 × 900: the scene's nodes brought up to date and rasterised offscreen,
// as the surface does each window frame.
#include "BenchApplication.h"
#include "GuidedLiveFrame.h"
#include "games/kart_racing/KartRacingDefinition.h"
#include "games/kart_racing/KartRacingGame.h"
#include "scene/kart_racing/KartGameScene.h"
#include "scene/kart_racing/KartScene.h"
#include "scene/render/SceneRenderer.h"
#include "scene/training/GameScene.h"
#include "scene/training/TrainingGame.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace corvanta {
namespace {

const QSizeF kScreen = kBenchScreen;

/// Every pool full and in view (36 coins, 12 obstacles, 6 items), shield and boost on, the finish gate
/// ahead: the heaviest frame the scene can be asked for.
void kartSceneFullTrack(benchmark::State& state)
{
    ensureApplication();
    const double resolution = static_cast<double>(state.range(0));
    const KartConfig config;
    const KartTrack track = buildKartTrack(config.trackLength);
    std::vector<KartCoin> coins(36);
    std::vector<KartObstacle> obstacles(12);
    std::vector<KartItem> items(6);
    const double kart = 930.0;
    const char* kinds[] = {"cone", "tire-stack", "toolbox", "puddle"};
    for (int i = 0; i < 36; ++i) {
        coins[static_cast<std::size_t>(i)] = {"coin-" + std::to_string(i), kart + 2.0 + 2.4 * i,
            -0.6 + 0.4 * (i % 4), 0.085, true, "p", "center-line"};
    }
    for (int i = 0; i < 12; ++i) {
        obstacles[static_cast<std::size_t>(i)] = {"obstacle-" + std::to_string(i), kart + 5.0 + 7.0 * i,
            i % 2 == 0 ? -0.62 : 0.62, 0.145, true, kinds[i % 4], "g", i % 3 == 0};
    }
    for (int i = 0; i < 6; ++i) {
        items[static_cast<std::size_t>(i)] = {"item-" + std::to_string(i), kart + 10.0 + 13.0 * i, 0.0, 0.12,
            true, i % 2 == 0 ? "shield" : "boost"};
    }
    KartSceneState frame;
    frame.track = &track;
    frame.coins = coins;
    frame.obstacles = obstacles;
    frame.items = items;
    frame.kart = {0.2, 0.1, 22.0, kart};
    frame.gameInput = {0.3, 1.0, true, true, 0.0};
    frame.state = SessionState::Playing;
    frame.progress = 0.93;
    frame.shieldActive = true;
    frame.boostActive = true;

    SceneRenderer renderer(sceneBackground("kart-racing"));
    KartScene scene(renderer.stage(), config);
    scene.render(frame, kScreen, resolution);
    scene.spawnHitFeedback(0.0);
    QImage image;
    double t = 0.0;
    for (auto _ : state) {
        frame.elapsedMs = t;
        t += 1000.0 / 60.0;
        scene.updateParticles(1.0 / 60.0);
        scene.render(frame, kScreen, resolution);
        renderer.renderInto(image, kScreen, resolution);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(kartSceneFullTrack)->Apply(repeatedFrames)->MinTime(0.3)->Arg(1)->Arg(2);

/// The live game's whole frame, steered by its guidance.
void kartLiveFrame(benchmark::State& state)
{
    runGuidedLiveFrames<KartRacingGame, KartConfig, KartGameScene>(state, "kart-racing");
}
BENCHMARK(kartLiveFrame)->Apply(frameTiming)->MinTime(2.0);

/// The same frame racing the stored session's translucent kart.
void kartLiveFrameWithGhost(benchmark::State& state)
{
    runGuidedLiveFrames<KartRacingGame, KartConfig, KartGameScene>(state, "kart-racing", true);
}
BENCHMARK(kartLiveFrameWithGhost)->Apply(frameTiming)->MinTime(2.0);

/// The live race in an offscreen 1440 × 900 window on the software scene graph: per iteration one
/// window frame (game update, scene, surface texture, scene graph render and read-back) 16.7 ms of
/// virtual time later. Staying under 16.7 ms per iteration is holding 60 frames per second.
void kartWindowFrame(benchmark::State& state)
{
    ensureApplication();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickWindow window;
    window.resize(kScreen.toSize());
    auto* host = new QQuickItem(window.contentItem());
    host->setSize(kScreen);
    window.show();
    double now = 0.0;
    const KartRacingDefinition definition;
    TrainingGame game(definition, GameHooks {}, [&now] { return now; });
    game.mount(host);
    game.setInput({0.0, 0.6, true, true, 0.0});
    game.start();
    now += 3000.0;
    window.grabWindow();
    for (auto _ : state) {
        const OptionalWristGuidance wish = game.session().guidance(now);
        game.setInput({wish ? wish->x : 0.0, wish ? wish->y : 0.6, true, true, now});
        now += 1000.0 / 60.0;
        const QImage image = window.grabWindow();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(kartWindowFrame)->Apply(frameTiming)->MinTime(2.0);

} // namespace
} // namespace corvanta
