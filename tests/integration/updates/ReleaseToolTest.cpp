/*
 * Tests the release tool's sign and manifest commands by calling it in process and capturing its
 * output streams. Signatures it makes are checked with the external minisign program when it is
 * installed. A manifest it writes, with its signature, is served to the updater fixture and must
 * lead to an accepted check and a verified download. A table of bad inputs must each end with the
 * expected exit code, name the expected text on stderr and leave no manifest behind.
 */
#include "ReleaseTool.h"

#include "UpdateChannelFixture.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

namespace corvanta::testing {
namespace {

struct ToolRun {
    int exitCode = 0;
    std::string out;
    std::string err;
};

// Calls ReleaseTool::run with string streams, so no process is started and both outputs can be
// searched afterwards.
ToolRun runTool(const QStringList& arguments)
{
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = ReleaseTool::run(arguments, out, err);
    return {exitCode, out.str(), err.str()};
}

// Overwrites any earlier file of the same name; a failed open is reported through EXPECT, but the
// path is still returned.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    const auto path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

QString fixturePath(const char* name)
{
    return QStringLiteral(CORVANTA_TEST_DATA_DIR "/updates/") + QString::fromLatin1(name);
}

class ReleaseToolTest : public UpdateChannelFixture { };

TEST_F(ReleaseToolTest, SignaturesItMakesVerifyWithMinisignItself)
{
    const auto minisign = QStandardPaths::findExecutable(QStringLiteral("minisign"));
    if (minisign.isEmpty())
        GTEST_SKIP() << "minisign is not installed (scripts/bootstrap installs it)";
    QTemporaryDir dir;
    const auto package = dir.filePath(QStringLiteral("package.deb"));
    // Each pass writes the package again first, because the previous pass's last verify left it
    // with an extra byte.
    for (const auto legacy : {false, true}) {
        writeFile(dir, QStringLiteral("package.deb"), m_package);
        QStringList arguments {
            QStringLiteral("sign"), QStringLiteral("--secret-key"), fixturePath("test-release.key"), package};
        if (legacy)
            arguments << QStringLiteral("--legacy");
        ASSERT_EQ(runTool(arguments).exitCode, ReleaseTool::kExitOk);
        const auto verify = [&](const QByteArray& content) {
            writeFile(dir, QStringLiteral("package.deb"), content);
            // QProcess::execute returns minisign's exit status, which is 0 only when the signature
            // verifies.
            return QProcess::execute(minisign,
                {QStringLiteral("-V"), QStringLiteral("-q"), QStringLiteral("-p"),
                    fixturePath("test-release.pub"), QStringLiteral("-m"), package});
        };
        EXPECT_EQ(verify(m_package), 0) << "legacy " << legacy;
        // One appended byte must make verification fail, showing the signature covers the whole
        // content.
        EXPECT_NE(verify(m_package + "x"), 0) << "legacy " << legacy;
    }
}

TEST_F(ReleaseToolTest, WritesASignedManifestTheUpdaterAccepts)
{
    QTemporaryDir dir;
    const auto package = writeFile(dir, QStringLiteral("package.deb"), m_package);
    // Notes with a blank line and surrounding spaces; the body checked below has the lines trimmed
    // and the empty line gone.
    const auto notes = writeFile(dir, QStringLiteral("notes.txt"), "更快地连接传感器\n\n  修复了排序  \n");
    const auto manifest = dir.filePath(QStringLiteral("latest.json"));
    const auto run = runTool({QStringLiteral("manifest"), QStringLiteral("--version"),
        QStringLiteral("0.1.4"), QStringLiteral("--package"), package, QStringLiteral("--url"),
        url(kPackagePath).toString(), QStringLiteral("--platform"),
        SignedDesktopUpdater::defaultPackagePlatform(), QStringLiteral("--notes-file"), notes,
        QStringLiteral("--published-at"), QStringLiteral("2026-12-13T10:00:00Z"),
        QStringLiteral("--secret-key"), fixturePath("test-release.key"), QStringLiteral("--out"), manifest});
    ASSERT_EQ(run.exitCode, ReleaseTool::kExitOk) << run.err;

    QFile written(manifest);
    QFile signature(manifest + QStringLiteral(".minisig"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly) && signature.open(QIODevice::ReadOnly));
    // The manifest and its detached .minisig are served at the paths the fixture's updater
    // fetches.
    serve(kManifestPath, written.readAll());
    serve(QByteArray(kManifestPath) + ".minisig", signature.readAll());
    makeUpdater();
    const auto handle = finish(start(m_updater->check(std::chrono::milliseconds(15000))));
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->version, QStringLiteral("0.1.4"));
    EXPECT_EQ(handle->body, QStringLiteral("更快地连接传感器\n修复了排序"));
    finish(start(m_updater->download([](const DesktopDownloadEvent&) {}, std::chrono::milliseconds(120000))));
    EXPECT_TRUE(m_updater->verifiedPackage());
}

TEST_F(ReleaseToolTest, RefusesWhatItCannotSignOrCheck)
{
    QTemporaryDir dir;
    const auto package = writeFile(dir, QStringLiteral("package.deb"), m_package);
    // Overwrites two bytes at offset 2 of the base64 key blob with Sc, giving the key file used by
    // the encrypted-key case below.
    auto encrypted = updateFixture("test-release.key");
    auto keyLines = encrypted.split('\n');
    auto blob = QByteArray::fromBase64(keyLines[1]);
    blob.replace(2, 2, "Sc");
    keyLines[1] = blob.toBase64();
    const auto encryptedKey = writeFile(dir, QStringLiteral("encrypted.key"), keyLines.join('\n'));
    auto damaged = QByteArray::fromBase64(updateFixture("test-release.key").split('\n')[1]);
    // A bit of the key's seed: the stored public half no longer belongs to it.
    damaged[70] = static_cast<char>(damaged[70] ^ 1);
    const auto damagedKey
        = writeFile(dir, QStringLiteral("damaged.key"), "untrusted comment: x\n" + damaged.toBase64() + "\n");
    const auto out = dir.filePath(QStringLiteral("latest.json"));
    // Base manifest arguments with no signing source; each case appends what it needs.
    const auto manifestWith = [&](QStringList extra) {
        return QStringList {QStringLiteral("manifest"), QStringLiteral("--version"), QStringLiteral("0.1.4"),
                   QStringLiteral("--package"), package, QStringLiteral("--url"),
                   QStringLiteral("https://r.example/p.deb"), QStringLiteral("--out"), out}
        + extra;
    };

    // Each case gives the exit code expected and a substring that stderr must contain.
    const struct {
        const char* name;
        QStringList arguments;
        int exitCode;
        const char* says;
    } cases[] = {
        {"no command", {}, ReleaseTool::kExitUsage, "missing command"},
        {"unknown command", {QStringLiteral("publish")}, ReleaseTool::kExitUsage, "unknown command"},
        {"sign without key", {QStringLiteral("sign"), package}, ReleaseTool::kExitUsage, "--secret-key"},
        {"unknown option", {QStringLiteral("sign"), QStringLiteral("--force"), package},
            ReleaseTool::kExitUsage, "unknown option"},
        {"manifest without signature source", manifestWith({}), ReleaseTool::kExitUsage,
            "--package-signature"},
        {"encrypted key", {QStringLiteral("sign"), QStringLiteral("--secret-key"), encryptedKey, package},
            ReleaseTool::kExitFailure, "minisign -S"},
        {"damaged key", {QStringLiteral("sign"), QStringLiteral("--secret-key"), damagedKey, package},
            ReleaseTool::kExitFailure, "damaged"},
        {"bad version",
            manifestWith({QStringLiteral("--secret-key"), fixturePath("test-release.key")})
                .replaceInStrings(QStringLiteral("0.1.4"), QStringLiteral("0.1")),
            ReleaseTool::kExitFailure, "major.minor.patch"},
        {"http package address",
            manifestWith({QStringLiteral("--secret-key"), fixturePath("test-release.key")})
                .replaceInStrings(QStringLiteral("https://"), QStringLiteral("http://")),
            ReleaseTool::kExitFailure, "HTTPS"},
        {"package signature by another key",
            manifestWith({QStringLiteral("--package-signature"), fixturePath("package.bin.minisig"),
                QStringLiteral("--public-key"), fixturePath("test-release.pub")}),
            ReleaseTool::kExitFailure, "签名与内容不符"},
    };
    // Every case writes to the same out path, so checking that it does not exist shows no case
    // left a manifest behind.
    for (const auto& entry : cases) {
        const auto run = runTool(entry.arguments);
        EXPECT_EQ(run.exitCode, entry.exitCode) << entry.name << ": " << run.err;
        EXPECT_NE(run.err.find(entry.says), std::string::npos) << entry.name << ": " << run.err;
        EXPECT_FALSE(QFile::exists(out)) << entry.name;
    }
}

} // namespace
} // namespace corvanta::testing
