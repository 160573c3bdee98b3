#pragma once

#include "updates/ReleaseVersion.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

/// The channel manifest is small; anything larger is refused before it is parsed.
inline constexpr std::size_t kMaxReleaseManifestBytes = 1048576;
/// A detached signature text is four short lines.
inline constexpr std::size_t kMaxReleaseSignatureBytes = 4096;
/// Caps what a manifest may make the updater write to disk.
inline constexpr std::int64_t kMaxReleasePackageBytes = std::int64_t {1} << 30;
inline constexpr int kReleaseManifestSchemaVersion = 1;

/// Platform keys a manifest may carry packages for.
inline constexpr std::string_view kLinuxReleasePlatform = "linux-x86_64";
inline constexpr std::string_view kWindowsReleasePlatform = "windows-x86_64";

struct ReleasePackage {
    /// HTTPS address without user name, password or fragment.
    std::string url;
    std::int64_t size = 0;
    /// The package's detached minisign signature text, verified against the release key.
    std::string signature;
};

/// What a release channel serves as latest.json; its own detached signature is served beside it as
/// latest.json.minisig and is verified over the exact bytes before they are parsed.
struct ReleaseManifest {
    std::string channel;
    ReleaseVersion version;
    std::vector<std::string> notes;
    /// ISO 8601 date-time, kept as written.
    std::optional<std::string> publishedAt;
    /// Keyed by platform ("linux-x86_64", "windows-x86_64"); at least one.
    std::map<std::string, ReleasePackage, std::less<>> packages;
};

/// A manifest that breaks a field rule; the message names the field.
class ReleaseManifestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Strict reading: the size cap, every field required, no unknown fields, exact types.
/// Throws ReleaseManifestError.
ReleaseManifest parseReleaseManifest(std::string_view text);

/// The manifest as the release tool writes it (fields in a fixed order, indented, final line break).
std::string serializeReleaseManifest(const ReleaseManifest& manifest);

/// HTTPS with a host, without user name, password or fragment, without blanks or control characters.
bool isSecureReleaseUrl(std::string_view url);

/// "YYYY-MM-DDTHH:MM:SS", optional fraction, then "Z" or "+HH:MM"/"-HH:MM", with fields in range.
bool isReleaseDateTime(std::string_view text);

} // namespace corvanta
