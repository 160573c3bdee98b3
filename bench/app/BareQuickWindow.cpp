// The reference for the application's start-up: a bare Qt Quick window with a label, a button and a
// combo box in the same control style, which reports its first frame and resident memory as the
// application does, saves that frame and quits.
#include "StartupProbe.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fputs("usage: bare-quick-window SCREENSHOT.png\n", stderr);
        return 2;
    }
    const QString screenshot = app.arguments().at(1);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
Window {
    width: 1440
    height: 900
    visible: true
    ColumnLayout {
        anchors.centerIn: parent
        Label { text: "科梵达 · 智能训练" }
        Button { text: "开始训练" }
        ComboBox { model: ["四方挥腕挑战", "河流漂流"] }
    }
}
)");
    auto* window = engine.rootObjects().isEmpty() ? nullptr
                                                  : qobject_cast<QQuickWindow*>(engine.rootObjects().front());
    if (window == nullptr)
        return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window, screenshot] {
            const auto elapsed = corvanta::StartupProbe::msSinceProcessStart();
            const auto resident = corvanta::StartupProbe::residentBytes();
            std::fprintf(stderr, "[app] first frame after %.0f ms, resident %.1f MiB\n",
                elapsed.value_or(-1.0), static_cast<double>(resident.value_or(0)) / 1048576.0);
            QCoreApplication::exit(window->grabWindow().save(screenshot, "PNG") ? 0 : 1);
        },
        Qt::SingleShotConnection);
    return QGuiApplication::exec();
}
