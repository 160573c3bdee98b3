/*
 * Tests UpdateInstallation::run, which checks a package against its minisign signature, stages a
 * copy and hands that copy to an installer. The fixture writes a 200,000-byte package and its
 * release signature into a temporary directory. installation() builds settings whose installer is
 * a shell line that damages the original file, records its argument and copies the file it was
 * given to "installed". Each test rewrites the inputs, calls run, and checks the exit status, the
 * text on err, whether "installed" appeared, and that the staging directory is left with no files.
 */
#include "UpdateInstallation.h"

#include "MinisignSigner.h"
#include "UpdateChannelFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <sys/stat.h>

namespace corvanta::testing {
namespace {

/// The helper's checks as root meets them, run as the test's user: the staging directory belongs to
/// whoever runs the helper, and the installer is a small shell line that records what it was given.
class UpdateInstallationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_release.emplace(MinisignSigner::fromSecretKeyFile(updateFixture("test-release.key")));
        m_other.emplace(MinisignSigner::fromSecretKeyFile(updateFixture("other.key")));
        for (int index = 0; m_package.size() < 200'000; ++index)
            m_package.append(static_cast<char>((index * 37 + index / 11) & 0xff));
        write(packagePath(), m_package);
        // A valid release-key signature, so any refusal in a test comes only from what that test
        // changes.
        write(signaturePath(), m_release->sign(m_package, "timestamp:1765600000\thashed"));
    }

    [[nodiscard]] QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    [[nodiscard]] QString packagePath() const { return path("corvanta-app_0.1.4_linux-x86_64.deb"); }
    [[nodiscard]] QString signaturePath() const { return packagePath() + QStringLiteral(".minisig"); }
    // Starts out absent. The helper's own handling creates it, which the mode check in the first
    // test relies on.
    [[nodiscard]] QString stagingPath() const { return path("staging/updates"); }

    static void write(const QString& file, const QByteArray& content)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
        out.write(content);
    }

    [[nodiscard]] UpdateInstallation installation(int installerExit = 0) const
    {
        UpdateInstallation result;
        result.stagingDirectory = stagingPath().toStdString();
        result.releaseKey = m_release->publicKey();
        // 1 << 20 is 1,048,576 bytes. The 200,000-byte package fits, and the "too large" case
        // writes one byte more than the limit.
        result.maxPackageBytes = 1 << 20;
        // The user's own file is damaged while the installer runs: the staged copy must not care.
        const auto script
            = QStringLiteral("echo tampered > '%1'; echo \"$1\" > '%2'; cp \"$1\" '%3'; exit %4")
                  .arg(packagePath(), path("installer-argument"), path("installed"))
                  .arg(installerExit);
        // With sh -c, "sh" becomes $0, so the first argument appended after this vector becomes
        // $1. The script writes $1 to "installer-argument" and copies it to "installed".
        result.installer = {"/bin/sh", "-c", script.toStdString(), "sh"};
        return result;
    }

    struct Result {
        int status;
        std::string err;
    };
    Result run(const UpdateInstallation& settings) const
    {
        std::ostringstream err;
        const int status = settings.run(packagePath().toStdString(), signaturePath().toStdString(), err);
        return {status, err.str()};
    }

    [[nodiscard]] QByteArray installed() const
    {
        QFile file(path("installed"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    [[nodiscard]] QStringList staged() const
    {
        // Hidden and System are included so that no leftover, whether a dot file or a special
        // file, escapes the emptiness checks.
        return QDir(stagingPath()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    QTemporaryDir m_dir;
    std::optional<MinisignSigner> m_release;
    std::optional<MinisignSigner> m_other;
    QByteArray m_package;
};

TEST_F(UpdateInstallationTest, InstallsItsOwnVerifiedCopyAndRemovesIt)
{
    // Runs once for each signature form the signer can produce. The package is rewritten on every
    // pass because the script overwrote it with "tampered" on the previous one.
    for (const bool legacy : {false, true}) {
        write(packagePath(), m_package);
        write(signaturePath(), m_release->sign(m_package, "timestamp:1765600000", legacy));
        const auto result = run(installation());
        EXPECT_EQ(result.status, UpdateInstallation::kExitInstalled) << result.err;
        // "installed" is a copy of the file the installer received, so matching the original bytes
        // shows that overwriting the user's file mid-install did not reach it.
        EXPECT_EQ(installed(), m_package) << "legacy " << legacy;
        QFile argument(path("installer-argument"));
        ASSERT_TRUE(argument.open(QIODevice::ReadOnly));
        const auto handed = QString::fromUtf8(argument.readAll()).trimmed();
        EXPECT_TRUE(handed.startsWith(stagingPath() + QStringLiteral("/corvanta-update-")))
            << handed.toStdString();
        EXPECT_TRUE(handed.endsWith(QStringLiteral(".deb"))) << "apt takes only a .deb path as a file";
        EXPECT_EQ(staged(), QStringList());
    }
    struct stat status { };
    ASSERT_EQ(::stat(QFile::encodeName(stagingPath()).constData(), &status), 0);
    // Only the owner's permission bits count here: a fresh staging directory must end up 0700.
    EXPECT_EQ(status.st_mode & 0777, 0700U);
}

TEST_F(UpdateInstallationTest, RefusesAnythingButTheSignedPackageAsAPlainFile)
{
    const auto signedByOther = m_other->sign(m_package, "timestamp:1765600000");
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* says;
    } cases[] = {
        {"package changed after signing", [&] { write(packagePath(), m_package + "x"); }, "签名与内容不符"},
        {"signed by another key", [&] { write(signaturePath(), signedByOther); }, "不是由发布密钥签名"},
        {"malformed signature", [&] { write(signaturePath(), "untrusted comment: x\nnot base64\n"); }, ""},
        {"package missing", [&] { QFile::remove(packagePath()); }, "无法打开"},
        {"package is a link",
            [&] {
                write(path("elsewhere.deb"), m_package);
                QFile::remove(packagePath());
                QFile::link(path("elsewhere.deb"), packagePath());
            },
            "无法打开"},
        {"package is a pipe",
            [&] {
                QFile::remove(packagePath());
                ASSERT_EQ(::mkfifo(QFile::encodeName(packagePath()).constData(), 0600), 0);
            },
            "不是普通文件"},
        {"package is a directory",
            [&] {
                QFile::remove(packagePath());
                QDir().mkpath(packagePath());
            },
            "不是普通文件"},
        {"package too large", [&] { write(packagePath(), QByteArray((1 << 20) + 1, 'x')); },
            "超过允许的大小"},
        {"signature too large", [&] { write(signaturePath(), QByteArray(5000, 'x')); }, "超过允许的大小"},
    };
    for (const auto& entry : cases) {
        // An earlier case may have left a directory, a pipe or a link at the package path. These
        // two removals clear whichever one is there before the valid pair is rewritten.
        QDir(packagePath()).removeRecursively();
        QFile::remove(packagePath());
        write(packagePath(), m_package);
        write(signaturePath(), m_release->sign(m_package, "timestamp:1765600000"));
        entry.arrange();
        const auto result = run(installation());
        // Every case must be refused before the installer runs, so "installed" stays absent and
        // nothing stays staged.
        EXPECT_EQ(result.status, UpdateInstallation::kExitRefused) << entry.name << ": " << result.err;
        EXPECT_NE(result.err.find(entry.says), std::string::npos) << entry.name << ": " << result.err;
        EXPECT_TRUE(installed().isEmpty()) << entry.name << ": the installer ran";
        EXPECT_EQ(staged(), QStringList()) << entry.name;
    }
}

TEST_F(UpdateInstallationTest, PassesOnTheInstallersFailureWithoutPosingAsARefusal)
{
    // Exit code 100 must come back unchanged, while 65, 126 and 2 must each come back as status 1.
    // The package is rewritten each pass because the script damages it.
    for (const auto& [installerExit, status] : {std::pair {100, 100}, {65, 1}, {126, 1}, {2, 1}}) {
        write(packagePath(), m_package);
        EXPECT_EQ(run(installation(installerExit)).status, status) << installerExit;
        EXPECT_EQ(staged(), QStringList()) << installerExit;
    }
}

TEST_F(UpdateInstallationTest, StopsWhenItsStagingDirectoryIsNotItsOwn)
{
    // The parent has to exist so the link case can place a link at staging/updates.
    QDir().mkpath(path("staging"));
    const struct {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"a link to elsewhere", [&] { QFile::link(m_dir.path(), stagingPath()); }},
        {"writable by others",
            [&] {
                QDir().mkpath(stagingPath());
                // Owner rwx plus write and search for others, which the helper must treat as not
                // its own.
                QFile::setPermissions(stagingPath(),
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                        | QFileDevice::WriteOther | QFileDevice::ExeOther);
            }},
    };
    for (const auto& entry : cases) {
        // Clears both forms an earlier case leaves behind: a link (removed as a file) or a real
        // directory.
        QFile::remove(stagingPath());
        QDir(stagingPath()).removeRecursively();
        entry.arrange();
        const auto result = run(installation());
        // These cases end in kExitFailure rather than kExitRefused, which sets them apart from a
        // bad package.
        EXPECT_EQ(result.status, UpdateInstallation::kExitFailure) << entry.name;
        EXPECT_NE(result.err.find("不是本程序独占的目录"), std::string::npos)
            << entry.name << ": " << result.err;
        EXPECT_TRUE(installed().isEmpty()) << entry.name;
    }
}

} // namespace
} // namespace corvanta::testing
