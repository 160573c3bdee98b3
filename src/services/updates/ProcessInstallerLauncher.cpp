/*
 * Runs the installer as a child process that shares this process's terminal output and input. It
 * waits at most kMaxInstallTime for the installer to finish and returns its exit code. Failure to
 * start, a timeout or an abnormal exit each become a runtime error.
 */
#include "updates/ProcessInstallerLauncher.h"

#include <QProcess>
#include <qcoroprocess.h>

#include <stdexcept>

namespace corvanta {

QCoro::Task<int> ProcessInstallerLauncher::run(QString program, QStringList arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    const bool started = co_await qCoro(process).start();
    if (!started) {
        throw std::runtime_error(
            QStringLiteral("无法启动系统安装器（%1）：%2").arg(program, process.errorString()).toStdString());
    }
    const bool finished = co_await qCoro(process).waitForFinished(kMaxInstallTime);
    if (!finished) {
        // The overdue installer is killed before the error is thrown, so it does not keep running
        // after the update is reported as unconfirmed.
        process.kill();
        throw std::runtime_error("系统安装器长时间没有结束，更新未确认安装。");
    }
    // A crash is reported as an error, while a normal exit with any code is returned for the
    // caller to judge.
    if (process.exitStatus() != QProcess::NormalExit)
        throw std::runtime_error("系统安装器异常退出，更新未安装。");
    co_return process.exitCode();
}

} // namespace corvanta
