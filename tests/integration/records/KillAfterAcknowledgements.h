#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace corvanta::testing {

/// Runs a crash helper that prints a line for each write it has made durable, lets it print `wanted` of
/// them (fewer when it stops first), kills it with SIGKILL and returns the whole lines it printed: a line
/// cut by the kill was never acknowledged. Nothing when the helper could not be started or did not die by
/// the kill, which the test is told of.
inline std::optional<QList<QByteArray>> acknowledgedBeforeKill(
    const QString& program, const QStringList& arguments, int wanted)
{
    QProcess helper;
    helper.setProcessChannelMode(QProcess::SeparateChannels);
    helper.start(program, arguments);
    if (!helper.waitForStarted(10000)) {
        ADD_FAILURE() << "the crash helper did not start";
        return std::nullopt;
    }
    QByteArray output;
    while (output.count('\n') < wanted && helper.state() == QProcess::Running) {
        if (!helper.waitForReadyRead(10000))
            break;
        output += helper.readAllStandardOutput();
    }
    helper.kill();
    if (!helper.waitForFinished(10000) || helper.exitStatus() != QProcess::CrashExit) {
        ADD_FAILURE() << "the crash helper did not die by the kill: "
                      << helper.readAllStandardError().toStdString();
        return std::nullopt;
    }
    output += helper.readAllStandardOutput();
    QList<QByteArray> lines = output.left(output.lastIndexOf('\n') + 1).split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

} // namespace corvanta::testing
