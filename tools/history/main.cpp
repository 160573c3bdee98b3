#include "HistoryTool.h"

#include <QGuiApplication>

#include <iostream>

int main(int argc, char** argv)
{
    // The report lays out text with the machine's fonts; the tool never opens a window, so it needs no
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return corvanta::HistoryTool::run(arguments, std::cout, std::cerr);
}
