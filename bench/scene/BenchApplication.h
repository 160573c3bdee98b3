#pragma once

#include <QGuiApplication>
#include <QSizeF>

#include <cstdlib>
#include <memory>

namespace corvanta {

/// The screen every scene benchmark draws.
inline const QSizeF kBenchScreen(1440, 900);

/// Text layout needs a QGuiApplication; benchmarks have no display.
inline void ensureApplication()
{
    static std::unique_ptr<QGuiApplication> application;
    if (application)
        return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_scene";
    static char* argv[] = {name, nullptr};
    application = std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace corvanta
