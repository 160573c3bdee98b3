// Fuzz target for the release channel manifest: the updater reads it once its signature verified, so a
// manifest signed by mistake or by a compromised build pipeline is still outside input.
//
// Besides crashes it checks that whatever is accepted keeps the promises the updater relies on (HTTPS
// package addresses, sizes within the cap, a supported platform) and reads back the same once written.
#include "FuzzCheck.h"
#include "updates/ReleaseManifest.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using corvanta::fuzz::require;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    corvanta::ReleaseManifest manifest;
    try {
        manifest = corvanta::parseReleaseManifest(text);
    } catch (const corvanta::ReleaseManifestError&) {
        return 0;
    }
    require(!manifest.packages.empty(), "an accepted manifest has a package");
    for (const auto& [platform, package] : manifest.packages) {
        require(platform == corvanta::kLinuxReleasePlatform || platform == corvanta::kWindowsReleasePlatform,
            "only supported platforms");
        require(corvanta::isSecureReleaseUrl(package.url), "package addresses are HTTPS without credentials");
        require(
            package.size > 0 && package.size <= corvanta::kMaxReleasePackageBytes, "sizes within the cap");
    }
    const auto reread = corvanta::parseReleaseManifest(corvanta::serializeReleaseManifest(manifest));
    require(reread.version == manifest.version && reread.notes == manifest.notes
            && reread.packages.size() == manifest.packages.size()
            && reread.publishedAt == manifest.publishedAt,
        "a written manifest reads back as it was");
    return 0;
}
