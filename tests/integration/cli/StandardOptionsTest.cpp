/*
 * Starts seven command-line programs with --help, -h, --version and an unknown option, and checks
 * that they all answer in the same way. run() starts one program as on a machine without a
 * display, waits up to 30 s and gathers its exit code, stdout and stderr into a ProgramRun. The
 * test asks for help under both spellings and expects status 0, the usage prefix on stdout and an
 * empty stderr. It expects --version to print exactly the name and version, and an unknown option
 * to give status 2, an empty stdout and the usage on stderr.
 */
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvanta {
namespace {

// `name` also serves as the expected start of the version line and, with its hyphens removed, as
// the test name.
struct Program {
    const char* name;
    const char* path;
    /// How its usage begins.
    const char* usage;
};

void PrintTo(const Program& program, std::ostream* out)
{
    *out << program.name;
}

// The outcome of one run: exit code and decoded stdout and stderr.
struct ProgramRun {
    int status;
    QString out;
    QString err;
};

// As a user logged in on a machine without a display runs it.
ProgramRun run(const Program& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing these variables keeps a program from finding a display or a forced platform plugin,
    // as on a headless login.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // Each run gets its own runtime directory, which is deleted when run() returns after the
    // process has finished.
    const QTemporaryDir runtime;
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    process.setProcessEnvironment(environment);
    process.start(QString::fromLatin1(program.path), arguments);
    // A run that exceeds the limit fails the test, but whatever output was read is still returned.
    EXPECT_TRUE(process.waitForFinished(30000)) << program.name;
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << program.name;
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError())};
}

class StandardOptionsTest : public ::testing::TestWithParam<Program> { };

TEST_P(StandardOptionsTest, HelpVersionAndUnknownOptionsAnswerAlike)
{
    const Program& program = GetParam();
    for (const char* help : {"--help", "-h"}) {
        const ProgramRun asked = run(program, {QString::fromLatin1(help)});
        EXPECT_EQ(asked.status, 0) << help << asked.err.toStdString();
        // A prefix match: the main program's usage prefix is only "Usage: ", so any usage text
        // passes for it.
        EXPECT_TRUE(asked.out.startsWith(QString::fromLatin1(program.usage))) << asked.out.toStdString();
        EXPECT_TRUE(asked.err.isEmpty()) << asked.err.toStdString();
    }
    const ProgramRun version = run(program, {QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0) << version.err.toStdString();
    // An exact match, including the trailing newline.
    EXPECT_EQ(version.out, QString::fromLatin1(program.name) + QStringLiteral(" 0.1.3\n"));

    const ProgramRun unknown = run(program, {QStringLiteral("--no-such-option")});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.out.isEmpty()) << unknown.out.toStdString();
    // Rejecting an option must show the usage on stderr and leave stdout empty.
    EXPECT_TRUE(unknown.err.contains(QString::fromLatin1(program.usage))) << unknown.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programs, StandardOptionsTest,
    ::testing::Values(Program {"corvanta", CORVANTA_APP, "Usage: "},
        Program {"corvanta-sensor", CORVANTA_SENSOR, "Usage: corvanta-sensor"},
        Program {"corvanta-replay", CORVANTA_REPLAY, "Usage: corvanta-replay"},
        Program {"corvanta-history", CORVANTA_HISTORY, "Usage: corvanta-history"},
        Program {"corvanta-release", CORVANTA_RELEASE, "Usage: corvanta-release"},
        Program {"corvanta-account-server", CORVANTA_ACCOUNT_SERVER, "Usage: corvanta-account-server"},
        Program {"corvanta-install-update", CORVANTA_INSTALL_UPDATE, "Usage: corvanta-install-update"}),
    [](const ::testing::TestParamInfo<Program>& param) {
        // gtest parameter names may not contain hyphens, so "corvanta-sensor" becomes
        // "corvantasensor".
        std::string name = param.param.name;
        std::erase(name, '-');
        return name;
    });

} // namespace
} // namespace corvanta
