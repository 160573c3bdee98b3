#pragma once

#include "updates/Minisign.h"

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace corvanta {

/// The root side of an update: the package and its signature are copied out of the user's reach, the copy
/// is verified against the release key, and only that copy is handed to the package manager. What the
/// user's session verified earlier counts for nothing here: any process of that user could have changed
/// the file since.
struct UpdateInstallation {
    /// Exit statuses besides the installer's own.
    static constexpr int kExitInstalled = 0;
    static constexpr int kExitFailure = 1;
    static constexpr int kExitUsage = 2;
    /// The package or its signature was refused (unreadable, not a plain file, too large, not signed by
    /// the release key); nothing was installed.
    static constexpr int kExitRefused = 65;

    /// Owned by the helper's user and writable by nobody else; created when missing.
    std::filesystem::path stagingDirectory;
    MinisignPublicKey releaseKey;
    /// The installer command; the staged package's path is appended.
    std::vector<std::string> installer;
    std::int64_t maxPackageBytes = 0;

    /// Stages, verifies and installs `package` with the signature text in `signature`; the staged copy is
    /// removed in every case. Reasons go to `err`.
    int run(const std::string& package, const std::string& signature, std::ostream& err) const;
};

} // namespace corvanta
