#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvanta {

/// The Android release channel's description of its latest package.
struct AndroidUpdateManifest {
    struct Apk {
        std::string url;
        /// 64 lower-case hexadecimal digits.
        std::string sha256;
        std::int64_t size = 0;

        bool operator==(const Apk&) const = default;
    };

    int schemaVersion = 1;
    std::string version;
    std::string displayVersion;
    std::int64_t versionCode = 0;
    std::optional<std::string> publishedAt;
    std::vector<std::string> notes;
    Apk apk;

    bool operator==(const AndroidUpdateManifest&) const = default;
};

enum class AndroidManifestError {
    /// The body is larger than kMaxAndroidManifestBytes.
    TooLarge,
    /// The body is not JSON.
    InvalidJson,
    /// JSON, but a field is missing or breaks its rule.
    InvalidFormat,
};

/// A manifest larger than this is refused unread: it is a few hundred bytes in practice.
inline constexpr std::size_t kMaxAndroidManifestBytes = 1048576;

/// Reads a manifest body (UTF-8) and checks every field.
[[nodiscard]] std::variant<AndroidUpdateManifest, AndroidManifestError> parseAndroidUpdateManifest(
    std::string_view body);

/// An "https" address with a host, without user name, password or fragment (case-insensitive scheme).
/// Packages and manifests are only fetched from such addresses, so neither a plain-text transfer nor a
/// credential in the address can happen.
[[nodiscard]] bool isCredentialFreeHttpsUrl(std::string_view url);
/// A version code or byte size: an integral JSON-style number from 1 to 2^53 - 1.
[[nodiscard]] bool isPositiveSafeInteger(double value);
/// An ISO 8601 date ("2026-03-01") or date-time ("2026-03-01T08:30:00Z", offset or fraction allowed).
[[nodiscard]] bool isDateTimeText(std::string_view text);

} // namespace corvanta
