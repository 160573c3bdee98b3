#include "ServerOptions.h"

#include "AccountRules.h"

#include <gtest/gtest.h>

namespace corvanta::account {
namespace {

std::optional<ServerOptions> parse(const QString& line, QString& problem)
{
    return ServerOptions::parse(line.split(QLatin1Char(' '), Qt::SkipEmptyParts), problem);
}

TEST(ServerOptions, ListenPortAndDatabase)
{
    struct Case {
        const char* line;
        const char* address;
        quint16 port;
        const char* database;
    };
    const Case cases[] = {
        {"--data-dir /d", "127.0.0.1", 8080, "sqlite:/d/account-server.sqlite"},
        {"--port 0 --database /tmp/a.sqlite", "127.0.0.1", 0, "sqlite:/tmp/a.sqlite"},
        {"--listen 127.0.0.2:9000 --database sqlite:rel.db", "127.0.0.2", 9000, "sqlite:rel.db"},
        {"--listen [::1]:9001 --port 9002 --database x.db", "::1", 9002, "sqlite:x.db"},
        {"--listen ::1 --database x.db", "::1", 8080, "sqlite:x.db"},
        {"--listen localhost --database postgresql://app:secret@db.local:5433/accounts", "127.0.0.1", 8080,
            "postgresql://app@db.local:5433/accounts"},
        {"--database postgres:///accounts?host=/run/postgresql", "127.0.0.1", 8080,
            "postgresql:///accounts?host=/run/postgresql"},
    };
    for (const Case& c : cases) {
        QString problem;
        const std::optional<ServerOptions> options = parse(QString::fromUtf8(c.line), problem);
        ASSERT_TRUE(options) << c.line << ": " << problem.toStdString();
        EXPECT_EQ(options->address.toString().toStdString(), c.address) << c.line;
        EXPECT_EQ(options->port, c.port) << c.line;
        EXPECT_EQ(options->database.displayText().toStdString(), c.database) << c.line;
    }
    QString problem;
    const auto withPassword = parse(QStringLiteral("--database postgresql://app:secret@h/db"), problem);
    ASSERT_TRUE(withPassword);
    EXPECT_EQ(withPassword->database.password, QStringLiteral("secret"));
    const auto lifetimes
        = parse(QStringLiteral("--database x --access-token-ttl 60 --refresh-token-ttl 120"), problem);
    ASSERT_TRUE(lifetimes);
    EXPECT_EQ(lifetimes->accessTokenLifetime, std::chrono::seconds(60));
    EXPECT_EQ(lifetimes->refreshTokenLifetime, std::chrono::seconds(120));
    EXPECT_FALSE(lifetimes->behindProxy);
    EXPECT_EQ(lifetimes->maxConnectionsPerClient, 32U);
    const auto capacity
        = parse(QStringLiteral("--database x --max-connections 64 --max-connections-per-client 4 "
                               "--hash-threads 3 --behind-proxy"),
            problem);
    ASSERT_TRUE(capacity) << problem.toStdString();
    EXPECT_EQ(capacity->maxConnections, 64U);
    EXPECT_EQ(capacity->maxConnectionsPerClient, 4U);
    EXPECT_EQ(capacity->hashThreads, 3U);
    EXPECT_TRUE(capacity->behindProxy);
}

TEST(ServerOptions, RefusesMalformedValuesAndNonLoopbackAddresses)
{
    const char* lines[] = {
        "--listen 0.0.0.0",
        "--listen 192.168.1.10:8080",
        "--listen ::",
        "--listen nonsense",
        "--listen 127.0.0.1:99999",
        "--port -1",
        "--port 65536",
        "--port eighty",
        "--access-token-ttl 0",
        "--refresh-token-ttl -5",
        "--database mysql://h/db",
        "--database postgresql://h/",
        "--database sqlite:",
        "--port",
        "--verbose",
        "--max-connections 0",
        "--max-connections-per-client many",
        "--hash-threads -1",
    };
    for (const char* line : lines) {
        QString problem;
        EXPECT_FALSE(parse(QString::fromUtf8(line), problem)) << line;
        EXPECT_FALSE(problem.isEmpty()) << line;
    }
}

TEST(AccountRules, PhoneMaskAndNicknameCharacters)
{
    EXPECT_EQ(AccountRules::maskPhone(QStringLiteral("13812345678")), QStringLiteral("138****5678"));
    EXPECT_FALSE(AccountRules::checkNickname(QStringLiteral("小明 ✓ 😀")));
    EXPECT_TRUE(AccountRules::checkNickname(QStringLiteral("a\nb")));
    EXPECT_TRUE(AccountRules::checkNickname(QString(QChar(0))));
}

} // namespace
} // namespace corvanta::account
