/*
 * Runs the account flow and the parallel-guess check against a real PostgreSQL server that is
 * created for the test and stopped afterwards. PostgresCluster looks for installed server tools on
 * construction. `start` runs initdb and pg_ctl in a temporary directory, and the destructor stops
 * the server if it started. Callers check `installed()` and skip without it, then call `start()`,
 * and only then connect through `url()`.
 */
#include "AccountServerHarness.h"
#include "ParallelGuesses.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace corvanta::account::testing {
namespace {

/// A throw-away PostgreSQL cluster in a temporary directory, reached over a unix socket there. initdb
/// refuses to run as root, so as root the cluster belongs to "nobody".
class PostgresCluster {
public:
    // Walks the version directories in reverse name order and keeps the first whose bin directory
    // has both initdb and pg_ctl. `m_bin` stays empty when none does.
    PostgresCluster()
        : m_dir(QDir::tempPath() + QStringLiteral("/corvanta-pg-XXXXXX"))
    {
        const QStringList installed
            = QDir(QStringLiteral("/usr/lib/postgresql"))
                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
        for (const QString& version : installed) {
            const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(version);
            if (QFile::exists(bin + QStringLiteral("initdb"))
                && QFile::exists(bin + QStringLiteral("pg_ctl"))) {
                m_bin = bin;
                break;
            }
        }
    }

    // The body runs before `m_dir` is destroyed, so the server is stopped before its data
    // directory is removed. The fast mode with -w waits for shutdown.
    ~PostgresCluster()
    {
        if (m_started)
            run(QStringLiteral("pg_ctl"),
                {QStringLiteral("-D"), dataDir(), QStringLiteral("-m"), QStringLiteral("fast"),
                    QStringLiteral("-w"), QStringLiteral("stop")});
    }

    [[nodiscard]] bool installed() const { return !m_bin.isEmpty(); }

    /// Empty on success, otherwise what went wrong.
    QString start()
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary directory");
        // initdb refuses root, so the directory is handed to "nobody" and every later tool runs
        // through runuser. initdb then creates the data subdirectory as that user.
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (nobody == nullptr
                || ::chown(m_dir.path().toLocal8Bit().constData(), nobody->pw_uid, nobody->pw_gid) != 0)
                return QStringLiteral("cannot hand the temporary directory to nobody");
            m_runAsNobody = true;
        }
        // Makes "corvanta" the superuser with trust authentication, so no password is needed.
        // `--no-sync` skips flushing to disk for speed.
        QString problem = run(QStringLiteral("initdb"),
            {QStringLiteral("-D"), dataDir(), QStringLiteral("-U"), QStringLiteral("corvanta"),
                QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")});
        if (!problem.isEmpty())
            return problem;
        // The empty listen_addresses turns off TCP, and -k puts the unix socket in the temporary
        // directory. pg_ctl waits up to 60 s for readiness, and the log goes to server.log beside
        // the data.
        problem = run(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), dataDir(), QStringLiteral("-l"),
                m_dir.filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
                QStringLiteral("60"), QStringLiteral("-o"),
                QStringLiteral("-k %1 -c listen_addresses= -c fsync=off").arg(m_dir.path()),
                QStringLiteral("start")});
        // Set only on success, so the destructor never tries to stop a server that did not start.
        m_started = problem.isEmpty();
        return problem;
    }

    // A host that is a directory path makes the PostgreSQL client use the unix socket there.
    // "postgres" is the database initdb always creates.
    [[nodiscard]] DatabaseUrl url() const
    {
        DatabaseUrl url;
        url.kind = DatabaseUrl::Kind::Postgresql;
        url.database = QStringLiteral("postgres");
        url.host = m_dir.path();
        url.user = QStringLiteral("corvanta");
        return url;
    }

private:
    [[nodiscard]] QString dataDir() const { return m_dir.filePath(QStringLiteral("data")); }

    // Returns empty on success. Otherwise it returns the tool name with "did not finish" after a
    // 120 s kill, or "failed" plus the merged stdout and stderr.
    QString run(const QString& tool, const QStringList& arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        if (m_runAsNobody)
            process.start(QStringLiteral("runuser"),
                QStringList {
                    QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), m_bin + tool}
                    + arguments);
        else
            process.start(m_bin + tool, arguments);
        if (!process.waitForFinished(120'000)) {
            process.kill();
            process.waitForFinished();
            return tool + QStringLiteral(" did not finish");
        }
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return tool + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAll());
        return {};
    }

    QTemporaryDir m_dir;
    // Directory of the server tools, ending in a slash, so a tool name can be appended.
    QString m_bin;
    bool m_runAsNobody = false;
    bool m_started = false;
};

TEST(AccountPostgres, WholeFlowAgainstAFreshCluster)
{
    PostgresCluster cluster;
    if (!cluster.installed())
        GTEST_SKIP() << "PostgreSQL server binaries (Debian package postgresql) are not installed";
    const QString problem = cluster.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();

    // Declared outside the block so the token from the first server can be used against the
    // restarted one.
    QString access;
    {
        AccountServerHarness server(cluster.url());
        const Reply registered = server.registerUser("13812345678", "secret-1", " 小明 ");
        ASSERT_EQ(registered.status, 200) << registered.raw.toStdString();
        // The masked phone keeps the first three and last four digits.
        EXPECT_EQ(registered.body["data"]["user"]["phoneMasked"], "138****5678");
        // A second registration of the same phone is 409. A login with that second password fails
        // with 400, so the first password still stands.
        EXPECT_EQ(server.registerUser("13812345678", "secret-2", "").status, 409);
        EXPECT_EQ(server.login("13812345678", "secret-2").status, 400);

        const Reply loggedIn = server.login("13812345678", "secret-1");
        ASSERT_EQ(loggedIn.status, 200);
        access = QString::fromStdString(loggedIn.body["data"]["tokens"]["accessToken"]);
        const Reply renamed = server.call("PATCH", QStringLiteral("/api/v1/me"),
            QByteArray::fromStdString(Json {{"nickname", "');DROP TABLE users;"}}.dump()), access);
        EXPECT_EQ(renamed.body["data"]["nickname"], "');DROP TABLE users;");

        // A second session is logged out by its refresh token, after which its access token gets
        // 401. The first session's token is expected to survive the restart.
        const Reply other = server.login("13812345678", "secret-1");
        ASSERT_EQ(server
                      .post(QStringLiteral("/api/v1/auth/logout"),
                          Json {{"refreshToken", other.body["data"]["tokens"]["refreshToken"]}})
                      .status,
            200);
        EXPECT_EQ(server
                      .call("GET", QStringLiteral("/api/v1/me"), std::nullopt,
                          QString::fromStdString(other.body["data"]["tokens"]["accessToken"]))
                      .status,
            401);
    }
    // A second start over the same database keeps the schema and the accounts.
    AccountServerHarness restarted(cluster.url());
    // The restarted harness reads the same cluster, so the earlier access token and the renamed
    // nickname must still be valid.
    const Reply profile = restarted.call("GET", QStringLiteral("/api/v1/me"), std::nullopt, access);
    ASSERT_EQ(profile.status, 200) << profile.raw.toStdString();
    EXPECT_EQ(profile.body["data"]["nickname"], "');DROP TABLE users;");
    // The new account gets id 2, so ids continue from the stored row rather than starting over.
    EXPECT_EQ(restarted.registerUser("13912345678", "secret-3", "").body["data"]["user"]["id"], 2);
}

TEST(AccountPostgres, GuessesSentAtOnceGetNoMorePasswordChecksThanTheThrottleAllows)
{
    PostgresCluster cluster;
    if (!cluster.installed())
        GTEST_SKIP() << "PostgreSQL server binaries (Debian package postgresql) are not installed";
    const QString problem = cluster.start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    // Points the parallel guesses at the fresh cluster instead of SQLite.
    expectParallelGuessesWithinTheAllowance(cluster.url());
}

} // namespace
} // namespace corvanta::account::testing
