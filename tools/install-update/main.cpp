// corvanta-install-update: installs an update package as root, run by pkexec for the application. Every
// path and key it uses is fixed here at build time; only the two files come from the caller.
#include "UpdateInstallation.h"
#include "cli/StandardOptions.h"
#include "updates/ReleaseManifest.h"

#include <iostream>
#include <string_view>
#include <unistd.h>

namespace {

constexpr std::string_view kUsage
    = "Usage: corvanta-install-update PACKAGE SIGNATURE\n"
      "Copies a Corvanta update package and its minisign signature into a directory\n"
      "only root can write, verifies the copy against the release key built into\n"
      "this program and installs that copy with apt-get. The application runs it\n"
      "through pkexec.\n"
      "Exit status: 0 installed, 65 package refused, 1 or the installer's status on\n"
      "failure, 2 usage error.\n";

} // namespace

int main(int argc, char** argv)
{
    using corvanta::UpdateInstallation;
    if (argc > 1) {
        if (const auto answered
            = corvanta::answerStandardOption("corvanta-install-update", argv[1], kUsage, std::cout))
            return *answered;
    }
    if (argc != 3 || std::string_view(argv[1]).starts_with('-')) {
        std::cerr << kUsage;
        return UpdateInstallation::kExitUsage;
    }
    if (::geteuid() != 0) {
        std::cerr << "corvanta-install-update: 需要管理员权限，请通过 pkexec 运行。\n";
        return UpdateInstallation::kExitFailure;
    }
    UpdateInstallation installation;
    installation.stagingDirectory = CORVANTA_UPDATE_STAGING_DIR;
    try {
        installation.releaseKey = corvanta::parseMinisignPublicKey(CORVANTA_RELEASE_PUBLIC_KEY);
    } catch (const corvanta::MinisignError& error) {
        std::cerr << "corvanta-install-update: 内置的发布公钥无效：" << error.what() << '\n';
        return UpdateInstallation::kExitFailure;
    }
    installation.installer = {"/usr/bin/apt-get", "install", "-y"};
    installation.maxPackageBytes = corvanta::kMaxReleasePackageBytes;
    return installation.run(argv[1], argv[2], std::cerr);
}
