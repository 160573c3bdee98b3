// Input latency of a live game: from a sensor notification arriving at the transport to the first frame
// the game draws after it, over 1,000 frames of autoplayed target reach in the offscreen window.
// And the diagnostics page's own latency self-test, run as a user runs it: in real time, on the demo
// sensor, with the window system and scene graph the application would choose.
#include "AppHarness.h"
#include "DeveloperDebugViewModel.h"
#include "RecordingSoundSink.h"
#include "account/MemorySecretStore.h"
#include "app/ApplicationServices.h"
#include "connection/DeviceBindingRepository.h"
#include "diagnostics/LatencySampler.h"
#include "profile/MotionProfileRepository.h"
#include "scene/render/SceneGraphBackend.h"
#include "scene/render/SceneSurface.h"
#include "sensor/SensorService.h"
#include "storage/KeyValueStore.h"
#include "time/SystemTime.h"
#include "virtual/VirtualCentral.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using WallClock = std::chrono::steady_clock;

constexpr std::size_t kMeasuredFrames = 1000;
// The sensor's 50 Hz cadence: one notification per step.
constexpr std::chrono::milliseconds kStep {20};

SceneSurface* findSurface(QQuickItem* item)
{
    if (auto* surface = qobject_cast<SceneSurface*>(item))
        return surface;
    for (auto* child : item->childItems()) {
        if (auto* found = findSurface(child))
            return found;
    }
    return nullptr;
}

double nowMs()
{
    return std::chrono::duration<double, std::milli>(WallClock::now().time_since_epoch()).count();
}

void BM_NotificationToDrawnFrame(benchmark::State& state)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int argc = 1;
    char name[] = "bench_input_latency";
    char* argv[] = {name, nullptr};
    const QGuiApplication application(argc, argv);

    AppHarness app({.bound = true, .measured = true, .autoplayRange = DirectionalRange {20, 30, 25, 25}});
    // Registered before the sensor service connects, so it hears each notification first.
    // The same matching of notifications to the frame that shows them as the diagnostics page's self-test.
    LatencySampler sampler(kMeasuredFrames);
    const auto unsubscribe
        = app.transport().onData([&](const SensorDataEvent&) { sampler.noteArrival(nowMs()); });
    app.start(QStringLiteral("/training/target-reach"));
    app.advance(6000ms);
    auto* page = app.find(QStringLiteral("trainingView"));
    auto* model = page == nullptr ? nullptr : page->property("model").value<QObject*>();
    if (model == nullptr || model->property("pageState").toString() != QStringLiteral("center-guide")) {
        state.SkipWithError("the training page did not reach the neutral-pose guide");
        return;
    }
    // The neutral-pose guide calibrates over a short hold, then the game counts down for 3 s.
    app.click(QStringLiteral("centerStartButton"));
    for (int i = 0; i < 500 && model->property("gameState").toString() != QStringLiteral("playing"); ++i) {
        app.advance(kStep);
        [[maybe_unused]] const QImage frame = app.window().grabWindow();
    }
    SceneSurface* surface = findSurface(app.window().contentItem());
    if (surface == nullptr || model->property("gameState").toString() != QStringLiteral("playing")) {
        state.SkipWithError("the game is not playing on a mounted surface");
        return;
    }

    for (auto _ : state) {
        sampler.start();
        const auto started = WallClock::now();
        // Frames without a notification do not count, so a few more steps than frames are allowed.
        for (std::size_t i = 0; i < 2 * kMeasuredFrames && sampler.running(); ++i) {
            app.advance(kStep);
            const auto framesBefore = surface->frameCount();
            sampler.noteFrameStart();
            [[maybe_unused]] const QImage frame = app.window().grabWindow();
            sampler.noteFramePresented(nowMs());
            if (surface->frameCount() == framesBefore) {
                state.SkipWithError("a window frame went by without the game drawing");
                return;
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(WallClock::now() - started).count());
    }
    unsubscribe();
    if (!sampler.summary()) {
        state.SkipWithError("too few notifications reached the game");
        return;
    }
    const auto& summary = *sampler.summary();
    state.counters["notifications"] = static_cast<double>(summary.notifications);
    state.counters["median_ms"] = summary.medianMs;
    state.counters["p99_ms"] = summary.p99Ms;
    state.counters["max_ms"] = summary.maxMs;
}
BENCHMARK(BM_NotificationToDrawnFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

QObject* findObject(QObject* root, const QString& name)
{
    if (root == nullptr)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (auto* child : root->children()) {
        if (auto* found = findObject(child, name))
            return found;
    }
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
        for (auto* child : item->childItems()) {
            if (auto* found = findObject(child, name))
                return found;
        }
    }
    return nullptr;
}

/// Runs the event loop, as the application does, until `done` holds or `timeout` has passed.
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(std::chrono::milliseconds {50});
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// The self-test of "/mine/settings/debug" over its 500 frames, in real time through the application's
// event loop: here a timer or a blocking call on the interface thread, or a frame that redraws too much,
// shows as it does to a user. Offscreen unless QT_QPA_PLATFORM says otherwise; under an X server
// (QT_QPA_PLATFORM=xcb xvfb-run -a ...) it measures the window system's path too.
void BM_DiagnosticsSelfTest(benchmark::State& state)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int argc = 1;
    char name[] = "bench_input_latency";
    char* argv[] = {name, nullptr};
    const QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    const bool software = chooseSceneGraphBackend();

    QTemporaryDir dataDirectory;
    {
        KeyValueStore store(dataDirectory.path());
        DeviceBindingRepository(store).save({QString::fromLatin1(VirtualCentral::kDemoSensorId),
            QStringLiteral("C4:7F:51:A1:B2:01"), QStringLiteral("QM-RT57-A1B2"), 1.0});
        MotionProfileRepository(store).save(applyMeasurement({30, 30, 25, 25}, defaultMotionProfile(1), 1));
    }
    SystemTime time;
    ApplicationServices::Options options;
    options.demo = true;
    options.dataDirectory = dataDirectory.path();
    options.apiBaseAddress = QStringLiteral("http://127.0.0.1:1");
    options.secrets = std::make_unique<MemorySecretStore>();
    options.soundSink = std::make_unique<RecordingSoundSink>();
    ApplicationServices services(std::move(options), time, time);
    ApplicationUi ui(services, time, time, true);
    QQuickWindow* window = ui.load();
    if (window == nullptr) {
        state.SkipWithError("Main.qml did not load");
        return;
    }
    window->show();
    services.router().push(QStringLiteral("/mine/settings/debug"));
    if (!runUntil([&] { return services.sensor().state() == QStringLiteral("connected"); }, 20s)) {
        state.SkipWithError("the demo sensor did not connect");
        return;
    }
    runUntil([] { return false; }, 1s);
    auto* page = findObject(window->contentItem(), QStringLiteral("developerDebugView"));
    auto* model = page == nullptr
        ? nullptr
        : qobject_cast<DeveloperDebugViewModel*>(page->property("model").value<QObject*>());
    if (model == nullptr || !model->connected()) {
        state.SkipWithError("the diagnostics page does not show a connected sensor");
        return;
    }

    std::optional<LatencySummary> summary;
    for (auto _ : state) {
        const auto started = WallClock::now();
        model->startLatencyTest();
        // The result line is set on the interface thread after the last frame is presented.
        if (!runUntil(
                [&] {
                    return !model->latencyRunning()
                        && model->latencyResult().endsWith(QStringLiteral("帧）"));
                },
                60s)) {
            state.SkipWithError("the self-test did not finish within a minute");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(WallClock::now() - started).count());
        summary = model->latencySummary();
    }
    if (!summary) {
        state.SkipWithError("the self-test gave no figures");
        return;
    }
    state.SetLabel(
        QGuiApplication::platformName().toStdString() + (software ? ", software scene graph" : ""));
    state.counters["frames"] = static_cast<double>(summary->frames);
    state.counters["median_ms"] = summary->medianMs;
    state.counters["p99_ms"] = summary->p99Ms;
    state.counters["max_ms"] = summary->maxMs;
}
BENCHMARK(BM_DiagnosticsSelfTest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace corvanta
