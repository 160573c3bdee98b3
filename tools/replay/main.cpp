/*
 * Sets up a Qt GUI application, offscreen unless the environment already picks a platform, and
 * passes the arguments after the program name to the replay tool.
 */
#include "ReplayRenderTool.h"

#include <QGuiApplication>

#include <iostream>

int main(int argc, char** argv)
{
    // Rendering needs fonts but no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList arguments = QGuiApplication::arguments();
    arguments.removeFirst();
    return corvanta::ReplayRenderTool::run(arguments, std::cout, std::cerr);
}
