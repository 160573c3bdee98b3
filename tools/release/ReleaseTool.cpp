/*
 * Implements the release command line. run checks what parse collected and dispatches to sign or
 * manifest. Both commands read size-limited files through readFile, open the secret key through
 * signerFrom and write results atomically through writeFile. sign makes one signature file for one
 * file. manifest reads the package, gets its signature from a file or by signing, and can verify
 * it. It then builds a ReleaseManifest, parses it back, writes it and, given a secret key, signs
 * it too. Argument problems give exit status 2 before any file is read, and exceptions inside the
 * commands give exit status 1.
 */
#include "ReleaseTool.h"

#include "MinisignSigner.h"
#include "cli/StandardOptions.h"
#include "updates/ReleaseManifest.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <optional>
#include <stdexcept>

namespace corvanta {

namespace {

constexpr const char* kUsage
    = "Usage: corvanta-release sign --secret-key KEY [--trusted-comment TEXT] [--legacy] [--out SIG] FILE\n"
      "  or:  corvanta-release manifest --version V --package FILE --url URL --out latest.json\n"
      "                [--platform linux-x86_64|windows-x86_64] [--channel staging] [--notes-file FILE]\n"
      "                [--published-at DATETIME] [--package-signature SIG] [--secret-key KEY]\n"
      "                [--public-key PUB]\n"
      "Signs release packages with a minisign key and writes the signed manifest of a release channel.\n"
      "Exit status: 0 done, 1 failure, 2 usage error.\n";

// Size limits for key and notes files; readFile refuses a larger file before reading it.
constexpr qint64 kMaxKeyFileBytes = 4096;
constexpr qint64 kMaxNotesFileBytes = 1048576;

/// A failure the tool reports with exit status 1.
class ToolFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parsed command line: the first argument as the command, option values by name, the --legacy flag
// and every other argument that does not start with "--".
struct Arguments {
    QString command;
    QHash<QString, QString> values;
    bool legacy = false;
    QStringList positional;

    [[nodiscard]] QString value(const QString& name, const QString& fallback = {}) const
    {
        return values.value(name, fallback);
    }
};

std::optional<Arguments> parse(const QStringList& arguments, std::string& problem)
{
    // Options that take the next argument as their value, even when that argument itself starts
    // with "--".
    static const QStringList valueOptions {QStringLiteral("--secret-key"),
        QStringLiteral("--trusted-comment"), QStringLiteral("--out"), QStringLiteral("--version"),
        QStringLiteral("--package"), QStringLiteral("--url"), QStringLiteral("--platform"),
        QStringLiteral("--channel"), QStringLiteral("--notes-file"), QStringLiteral("--published-at"),
        QStringLiteral("--package-signature"), QStringLiteral("--public-key")};
    if (arguments.isEmpty()) {
        problem = "missing command";
        return std::nullopt;
    }
    Arguments parsed;
    parsed.command = arguments.first();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const auto& argument = arguments.at(i);
        if (argument == QStringLiteral("--legacy")) {
            parsed.legacy = true;
        } else if (valueOptions.contains(argument)) {
            if (i + 1 >= arguments.size()) {
                problem = "missing value for " + argument.toStdString();
                return std::nullopt;
            }
            // A repeated option replaces its earlier value, so the last one wins.
            parsed.values.insert(argument, arguments.at(++i));
        } else if (argument.startsWith(QStringLiteral("--"))) {
            problem = "unknown option " + argument.toStdString();
            return std::nullopt;
        } else {
            parsed.positional.append(argument);
        }
    }
    return parsed;
}

QByteArray readFile(const QString& path, qint64 maxBytes, const char* what)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ToolFailure(std::string("cannot read the ") + what + " " + path.toStdString() + ": "
            + file.errorString().toStdString());
    // The limit is checked against the size the file reports before reading; a maxBytes of zero or
    // less disables it.
    if (maxBytes > 0 && file.size() > maxBytes)
        throw ToolFailure(std::string("the ") + what + " " + path.toStdString() + " is too large");
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& content)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, a short write or a failed commit leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw ToolFailure("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

MinisignSigner signerFrom(const Arguments& arguments)
{
    return MinisignSigner::fromSecretKeyFile(
        readFile(arguments.value(QStringLiteral("--secret-key")), kMaxKeyFileBytes, "secret key"));
}

// For "/tmp/pkg.deb" this gives "timestamp:N\tfile:pkg.deb\thashed" with N the current Unix time;
// legacy signatures leave off the "\thashed" part.
QByteArray defaultTrustedComment(const QString& path, bool legacy = false)
{
    // minisign's own form, so `minisign -V` prints the same kind of line for our signatures.
    return QStringLiteral("timestamp:%1\tfile:%2%3")
        .arg(QDateTime::currentSecsSinceEpoch())
        .arg(QFileInfo(path).fileName(), legacy ? QString() : QStringLiteral("\thashed"))
        .toUtf8();
}

int sign(const Arguments& arguments, std::ostream& out)
{
    // run has already required --secret-key and exactly one positional FILE, so positional.first()
    // always names a file.
    const auto signer = signerFrom(arguments);
    const auto& path = arguments.positional.first();
    const auto content = readFile(path, kMaxReleasePackageBytes, "file");
    // An explicit --trusted-comment, even an empty one, replaces the default comment.
    const auto comment = arguments.values.contains(QStringLiteral("--trusted-comment"))
        ? arguments.value(QStringLiteral("--trusted-comment")).toUtf8()
        : defaultTrustedComment(path, arguments.legacy);
    // Without --out the signature goes beside the file, as FILE.minisig.
    const auto output = arguments.value(QStringLiteral("--out"), path + QStringLiteral(".minisig"));
    writeFile(output, signer.sign(content, comment, arguments.legacy));
    out << "signed " << path.toStdString() << " with key " << signer.publicKey().keyIdText().toStdString()
        << " into " << output.toStdString() << '\n';
    return ReleaseTool::kExitOk;
}

// One note per non-blank line, with surrounding whitespace trimmed; an empty path gives no notes.
// For example "  fix\n\n add\n" yields "fix" and "add".
std::vector<std::string> readNotes(const QString& path)
{
    std::vector<std::string> notes;
    if (path.isEmpty())
        return notes;
    for (const auto& line : readFile(path, kMaxNotesFileBytes, "notes file").split('\n')) {
        const auto note = line.trimmed();
        if (!note.isEmpty())
            notes.push_back(note.toStdString());
    }
    return notes;
}

int manifest(const Arguments& arguments, std::ostream& out)
{
    const auto versionText = arguments.value(QStringLiteral("--version"));
    // The version must parse as major.minor.patch, and this is checked before the package is read.
    const auto version = parseReleaseVersion(versionText.toStdString());
    if (!version)
        throw ToolFailure("--version must be major.minor.patch, not \"" + versionText.toStdString() + "\"");
    const auto packagePath = arguments.value(QStringLiteral("--package"));
    const auto package = readFile(packagePath, kMaxReleasePackageBytes, "package");

    std::optional<MinisignSigner> signer;
    if (arguments.values.contains(QStringLiteral("--secret-key")))
        signer = signerFrom(arguments);
    // run requires --package-signature or --secret-key, so when no signature file is given the
    // signer exists and signs the package in the prehashed form with the default comment.
    QByteArray packageSignature;
    if (arguments.values.contains(QStringLiteral("--package-signature")))
        packageSignature = readFile(arguments.value(QStringLiteral("--package-signature")),
            kMaxReleaseSignatureBytes, "package signature");
    else
        packageSignature = signer->sign(package, defaultTrustedComment(packagePath));
    // A --public-key file takes precedence over the signer's own key; with --package-signature
    // alone and no --public-key the signature is not checked.
    std::optional<MinisignPublicKey> publicKey;
    if (arguments.values.contains(QStringLiteral("--public-key")))
        publicKey = parseMinisignPublicKey(
            readFile(arguments.value(QStringLiteral("--public-key")), kMaxKeyFileBytes, "public key"));
    else if (signer)
        publicKey = signer->publicKey();
    if (publicKey)
        verifyMinisign(*publicKey, parseMinisignSignature(packageSignature), package);

    // The channel defaults to staging, the platform to kLinuxReleasePlatform and publishedAt to
    // the current UTC time in ISO form.
    ReleaseManifest release;
    release.channel = arguments.value(QStringLiteral("--channel"), QStringLiteral("staging")).toStdString();
    release.version = *version;
    release.notes = readNotes(arguments.value(QStringLiteral("--notes-file")));
    if (arguments.values.contains(QStringLiteral("--published-at")))
        release.publishedAt = arguments.value(QStringLiteral("--published-at")).toStdString();
    else
        release.publishedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    const auto platform
        = arguments.value(QStringLiteral("--platform"), QString::fromUtf8(kLinuxReleasePlatform));
    // The single package entry, keyed by platform, holds the URL, the size of the package bytes
    // read here and the full text of its signature file.
    release.packages.emplace(platform.toStdString(),
        ReleasePackage {arguments.value(QStringLiteral("--url")).toStdString(), package.size(),
            packageSignature.toStdString()});

    // Written only in a form the application itself accepts.
    const auto text = serializeReleaseManifest(release);
    // A parse failure is rethrown as ToolFailure, so no manifest is written and run exits with
    // status 1.
    try {
        parseReleaseManifest(text);
    } catch (const ReleaseManifestError& error) {
        throw ToolFailure(error.what());
    }
    const auto output = arguments.value(QStringLiteral("--out"));
    writeFile(output, QByteArray::fromStdString(text));
    out << "wrote " << output.toStdString() << " for version " << versionText.toStdString() << " ("
        << platform.toStdString() << ", " << package.size() << " bytes)\n";
    // The manifest signature covers exactly the bytes just written and goes to OUT.minisig.
    if (signer) {
        writeFile(output + QStringLiteral(".minisig"),
            signer->sign(QByteArray::fromStdString(text), defaultTrustedComment(output)));
        out << "signed it into " << output.toStdString() << ".minisig\n";
    } else {
        out << "sign it with: minisign -S -s RELEASE_KEY -m " << output.toStdString() << '\n';
    }
    return ReleaseTool::kExitOk;
}

} // namespace

int ReleaseTool::run(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    if (!arguments.isEmpty()) {
        // When answerStandardOption handles the first argument, its status is returned before any
        // parsing.
        if (const auto answered
            = answerStandardOption("corvanta-release", arguments.front().toStdString(), kUsage, out))
            return *answered;
    }
    std::string problem;
    const auto parsed = parse(arguments, problem);
    // Each check overwrites problem, so only the last problem found is reported; a failed parse
    // has already set it.
    if (parsed && parsed->command == QStringLiteral("sign")) {
        if (parsed->positional.size() != 1 || !parsed->values.contains(QStringLiteral("--secret-key")))
            problem = "sign needs --secret-key KEY and one FILE";
    } else if (parsed && parsed->command == QStringLiteral("manifest")) {
        for (const auto* required : {"--version", "--package", "--url", "--out"}) {
            if (!parsed->values.contains(QString::fromLatin1(required)))
                problem = std::string("manifest needs ") + required;
        }
        if (!parsed->values.contains(QStringLiteral("--package-signature"))
            && !parsed->values.contains(QStringLiteral("--secret-key")))
            problem = "manifest needs --package-signature SIG or --secret-key KEY";
        if (!parsed->positional.isEmpty())
            problem = "manifest takes no file arguments";
    } else if (parsed) {
        problem = "unknown command " + parsed->command.toStdString();
    }
    if (!problem.empty()) {
        err << "corvanta-release: " << problem << '\n' << kUsage;
        return kExitUsage;
    }
    try {
        // Any std::exception from either command, ToolFailure included, is reported on err with
        // exit status 1.
        return parsed->command == QStringLiteral("sign") ? sign(*parsed, out) : manifest(*parsed, out);
    } catch (const std::exception& error) {
        err << "corvanta-release: " << error.what() << '\n';
        return kExitFailure;
    }
}

} // namespace corvanta
