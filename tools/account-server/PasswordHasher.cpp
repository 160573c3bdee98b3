/*
 * Hashes and checks passwords with libsodium's string-form password hashing at the cost chosen at
 * construction. The constructor initialises libsodium and precomputes one hash for verifyDummy to
 * check against, so a lookup that finds no account costs as much as a real verification.
 */
#include "PasswordHasher.h"

#include <sodium.h>
#include <stdexcept>

namespace corvanta::account {

PasswordHasher::Cost PasswordHasher::servedCost()
{
    // 19 × 1024 × 1024 = 19,922,944 bytes, computed in std::size_t, the type of Cost::memLimit.
    return {2, std::size_t {19} * 1024 * 1024};
}

PasswordHasher::Cost PasswordHasher::minimalCost()
{
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

PasswordHasher::PasswordHasher(Cost cost)
    : m_cost(cost)
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    // This runs after m_cost is set, so the dummy hash costs the same to verify as a hash made by
    // hash().
    m_dummyHash = hash("corvanta-no-such-account");
}

std::string PasswordHasher::hash(std::string_view password) const
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), m_cost.opsLimit, m_cost.memLimit) != 0)
        throw std::runtime_error("password hashing failed (out of memory)");
    return out;
}

bool PasswordHasher::verify(std::string_view storedHash, std::string_view password) const
{
    // crypto_pwhash_str_verify reads a NUL-terminated string of at most crypto_pwhash_STRBYTES.
    if (storedHash.size() >= crypto_pwhash_STRBYTES)
        return false;
    // A string_view need not end in NUL, so this copy supplies the terminator that libsodium
    // reads.
    const std::string terminated(storedHash);
    return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::verifyDummy(std::string_view password) const
{
    [[maybe_unused]] const bool matched = verify(m_dummyHash, password);
}

} // namespace corvanta::account
