#pragma once

#include "BenchApplication.h"
#include "ghost/GhostGap.h"
#include "scene/render/SceneRenderer.h"
#include "scene/training/GameScene.h"
#include "training/GameHooks.h"
#include "training/WristGuidance.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <memory>

namespace corvanta {

/// The live game's whole frame at 60 frames per second: simulation update with input that follows the
/// game's own guidance, scene update and rasterisation. A finished session starts again, so long runs
/// keep measuring play rather than a finished screen. It must stay well inside 16.7 ms. With `ghost` the
/// stored best session drives along and the ahead/behind figure is worked out every frame, as the
/// training page does; it may add at most 0.5 ms.
template <typename Game, typename Config, typename Scene>
void runGuidedLiveFrames(benchmark::State& state, const char* gameId, bool ghost = false)
{
    ensureApplication();
    bool finished = false;
    GameHooks hooks;
    hooks.onCompleted = [&](const GameResult&) { finished = true; };
    auto game = std::make_unique<Game>(Config {}, hooks, [] { return 5U; });
    SceneRenderer renderer(sceneBackground(gameId));
    auto scene = std::make_unique<Scene>(renderer.stage(), *game);
    const auto run = ghost ? loadBenchGhost(gameId) : nullptr;
    scene->setGhost(run);
    double now = 0.0;
    auto begin = [&] {
        game->setInput({0.0, 0.0, true, true, now}, now);
        game->start(now);
        now += 3000.0;
        game->update(now);
        finished = false;
    };
    begin();
    QImage image;
    for (auto _ : state) {
        if (finished)
            begin();
        const OptionalWristGuidance wish = game->guidance(now);
        game->setInput({wish ? wish->x : 0.0, wish ? wish->y : 0.0, true, true, now}, now);
        now += 1000.0 / 60.0;
        game->update(now);
        scene->render(now, kBenchScreen, 1.0);
        renderer.renderInto(image, kBenchScreen, 1.0);
        benchmark::DoNotOptimize(image.constBits());
        if (run)
            benchmark::DoNotOptimize(run->gapAt(liveGhostProgress(*game), game->getTrainingElapsedMs(now)));
    }
}

} // namespace corvanta
