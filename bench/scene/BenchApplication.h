#pragma once

#include <QFile>
#include <QGuiApplication>
#include <QSizeF>

#include <nlohmann/json.hpp>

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

/// A stored training record from the test fixtures, or null when it cannot be read.
inline nlohmann::ordered_json loadBenchRecord(const char* file)
{
    QFile stored(QStringLiteral(CORVANTA_TEST_DATA_DIR "/replay/") + QString::fromUtf8(file));
    if (!stored.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = stored.readAll();
    return nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
}

} // namespace corvanta
