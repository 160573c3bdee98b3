#include "AccountServerHarness.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace corvanta::account::testing {
namespace {

const QString kProgram = QStringLiteral(CORVANTA_ACCOUNT_SERVER);

TEST(AccountServerProgram, StartsOnAFreePortAndServesTheDataDirectory)
{
    QTemporaryDir dataDir;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("corvanta.account.*.info=true"));
    process.setProcessEnvironment(environment);
    process.start(kProgram,
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data-dir"), dataDir.path()});
    QByteArray output;
    const QRegularExpression started(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+) "));
    QRegularExpressionMatch match;
    ASSERT_TRUE(spinUntil(
        [&] {
            output += process.readAllStandardOutput();
            match = started.match(QString::fromUtf8(output));
            return match.hasMatch() || process.state() == QProcess::NotRunning;
        },
        30s))
        << output.toStdString();
    ASSERT_TRUE(match.hasMatch()) << output.toStdString() << process.readAllStandardError().toStdString();
    EXPECT_TRUE(output.contains(dataDir.filePath(QStringLiteral("account-server.sqlite")).toUtf8()));

    QNetworkAccessManager network;
    QNetworkRequest request(
        QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1/auth/register").arg(match.captured(1))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply
        = network.post(request, R"({"phone":"13812345678","password":"secret-1","nickname":""})");
    ASSERT_TRUE(spinUntil([reply] { return reply->isFinished(); }, 30s));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    const Json body = Json::parse(reply->readAll().toStdString(), nullptr, false);
    EXPECT_EQ(body["data"]["user"]["phoneMasked"], "138****5678");
    reply->deleteLater();

    process.terminate();
    ASSERT_TRUE(spinUntil([&process] { return process.state() == QProcess::NotRunning; }, 30s));
    // The log names the request but never carries the password or the tokens.
    const QByteArray log = process.readAllStandardError();
    EXPECT_TRUE(log.contains("POST /api/v1/auth/register 200")) << log.toStdString();
    EXPECT_FALSE(log.contains("secret-1"));
    EXPECT_FALSE(
        log.contains(QByteArray::fromStdString(body["data"]["tokens"]["accessToken"].get<std::string>())));
}

TEST(AccountServerProgram, RefusesUsageErrorsWithStatus2)
{
    for (const QStringList& arguments : {QStringList {QStringLiteral("--listen"), QStringLiteral("0.0.0.0")},
             QStringList {QStringLiteral("--bogus")}}) {
        QProcess process;
        process.start(kProgram, arguments);
        ASSERT_TRUE(spinUntil([&process] { return process.state() == QProcess::NotRunning; }, 30s));
        EXPECT_EQ(process.exitCode(), 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(process.readAllStandardError().contains("Usage:"));
    }
}

} // namespace
} // namespace corvanta::account::testing
