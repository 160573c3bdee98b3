#pragma once

#include <QStringList>

#include <ostream>

namespace corvanta {

/// `corvanta-release sign --secret-key KEY [--trusted-comment TEXT] [--legacy] [--out SIG] FILE`
/// `corvanta-release manifest --version V --package FILE --url URL --out latest.json
///      [--platform linux-x86_64|windows-x86_64] [--channel staging] [--notes-file FILE]
///      [--published-at DATETIME] [--package-signature SIG] [--secret-key KEY] [--public-key PUB]`
///
/// sign writes FILE.minisig (or SIG). manifest writes the channel manifest for one package: the package's
/// signature is read from --package-signature (made by `minisign -S`) or made with --secret-key; with
/// --secret-key the manifest is signed too (latest.json.minisig beside it), otherwise the tool says how to
/// sign it with minisign. --public-key checks the package signature before anything is written.
/// Exit status 0 on success, 1 on failure (unreadable key or file, bad signature), 2 for a usage error.
class ReleaseTool {
public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailure = 1;
    static constexpr int kExitUsage = 2;

    /// `arguments` without the program name.
    static int run(const QStringList& arguments, std::ostream& out, std::ostream& err);
};

} // namespace corvanta
