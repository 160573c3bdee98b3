/*
 * Makes random bearer tokens, and the hex SHA-256 digests stored in their place, through
 * libsodium.
 */
#include "SessionTokens.h"

#include <array>
#include <sodium.h>
#include <stdexcept>

namespace corvanta::account {

std::string SessionTokens::generate()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    std::array<unsigned char, kRandomBytes> random {};
    randombytes_buf(random.data(), random.size());
    constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    // The encoded length counts a terminating NUL, so the text is cut at the first NUL: 32 bytes
    // become 43 characters.
    std::string text(sodium_base64_ENCODED_LEN(kRandomBytes, kVariant), '\0');
    sodium_bin2base64(text.data(), text.size(), random.data(), random.size(), kVariant);
    text.resize(text.find('\0'));
    sodium_memzero(random.data(), random.size());
    return text;
}

std::string SessionTokens::digest(std::string_view token)
{
    std::array<unsigned char, crypto_hash_sha256_BYTES> hash {};
    crypto_hash_sha256(hash.data(), reinterpret_cast<const unsigned char*>(token.data()), token.size());
    // Two hex digits per byte plus the NUL that sodium_bin2hex writes; pop_back leaves the 64
    // digits.
    std::string hex(hash.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), hash.data(), hash.size());
    hex.pop_back();
    return hex;
}

} // namespace corvanta::account
