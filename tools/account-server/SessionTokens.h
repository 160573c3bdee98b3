#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvanta::account {

/// Opaque bearer tokens: 32 random bytes from the operating system's generator, base64url without
/// padding. Only their SHA-256 digests are stored, so a copy of the database grants no session.
struct SessionTokens {
    static constexpr std::size_t kRandomBytes = 32;

    [[nodiscard]] static std::string generate();
    /// Lower-case hexadecimal SHA-256 of the token text.
    [[nodiscard]] static std::string digest(std::string_view token);
};

} // namespace corvanta::account
