// From a game event reported to the sound service to its cue playing on the audio output (the effect's
// stream running on the sound server). Goal: at most 50 ms.
#include "ScriptedActivity.h"
#include "sound/QtSoundSink.h"
#include "sound/SoundFeedback.h"
#include "storage/KeyValueStore.h"
#include "time/VirtualTime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace corvanta {
namespace {

using namespace std::chrono_literals;

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_sound_cue";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

/// Runs the event loop until `done` holds or `limit` passes; false on time-out.
template <typename Done> bool spin(Done done, std::chrono::milliseconds limit)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

void BM_EventToCuePlaying(benchmark::State& state)
{
    application();
    QTemporaryDir dir;
    KeyValueStore store(dir.path());
    VirtualTime time;
    testing::ScriptedActivity activity;
    QtSoundSink sink;
    SoundFeedback feedback(sink, SoundSettingsRepository(store), time, activity);
    feedback.beginSession();
    if (!sink.hasOutput().value_or(false)) {
        state.SkipWithError("no audio output: run under tests/support/with-null-audio");
        return;
    }
    if (!spin([&] { return sink.ready(); }, 5000ms)) {
        state.SkipWithError("the cues did not load");
        return;
    }
    bool playing = false;
    QObject::connect(&sink, &QtSoundSink::started, [&playing] { playing = true; });
    for (auto _ : state) {
        playing = false;
        QElapsedTimer elapsed;
        elapsed.start();
        feedback.onEvent("coin-collected");
        if (!spin([&] { return playing; }, 1000ms)) {
            state.SkipWithError("the cue never started");
            return;
        }
        state.SetIterationTime(static_cast<double>(elapsed.nsecsElapsed()) / 1e9);
        // Outside the measurement: let the cue end and its quiet span pass.
        state.PauseTiming();
        sink.stop();
        time.advance(1s);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EventToCuePlaying)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40)
    ->Repetitions(3);

} // namespace
} // namespace corvanta
