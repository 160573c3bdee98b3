#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace corvanta {

/// The reference account service as its own process on a free loopback port, with its SQLite database in
/// a temporary directory, the way a developer runs it next to the application.
class AccountServerProcess {
public:
    AccountServerProcess()
    {
        m_process.start(QStringLiteral(CORVANTA_ACCOUNT_SERVER),
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data-dir"), m_dataDir.path()});
        const QRegularExpression started(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+) "));
        QByteArray output;
        QRegularExpressionMatch match;
        (void)QTest::qWaitFor(
            [&] {
                output += m_process.readAllStandardOutput();
                match = started.match(QString::fromUtf8(output));
                return match.hasMatch() || m_process.state() == QProcess::NotRunning;
            },
            30000);
        if (!match.hasMatch())
            ADD_FAILURE() << "the account service did not start: " << output.toStdString()
                          << m_process.readAllStandardError().toStdString();
        m_baseUrl = match.captured(1);
    }

    ~AccountServerProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }

    AccountServerProcess(const AccountServerProcess&) = delete;
    AccountServerProcess& operator=(const AccountServerProcess&) = delete;

    [[nodiscard]] QString baseUrl() const { return m_baseUrl; }
    /// What the service logged so far (method, path and status of each request).
    QByteArray log() { return m_log += m_process.readAllStandardError(); }

private:
    QTemporaryDir m_dataDir;
    QProcess m_process;
    QString m_baseUrl;
    QByteArray m_log;
};

} // namespace corvanta
