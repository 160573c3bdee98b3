/*
 * Runs ReleaseTool with the command line minus the program name, returning its exit status.
 */
#include "ReleaseTool.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return corvanta::ReleaseTool::run(arguments, std::cout, std::cerr);
}
