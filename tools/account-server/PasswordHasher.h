#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvanta::account {

/// Argon2id password hashes in libsodium's self-describing string form, so hashes made with other
/// costs keep verifying when the cost changes.
class PasswordHasher {
public:
    struct Cost {
        unsigned long long opsLimit;
        std::size_t memLimit;
    };
    /// The cost the service hashes with: Argon2id over 19 MiB with two passes (OWASP's recommended
    /// minimum), a few hundredths of a second per hash. The memory is what bounds the service: every
    /// hashing thread holds it while it hashes, one per core, and the whole service is meant to stay
    /// within 100 MB under hostile load; libsodium's interactive cost (64 MiB) would take a 2-core
    /// machine past that on hashing alone. Hashes made at another cost keep verifying at their own.
    static Cost servedCost();
    /// The smallest cost libsodium accepts; for tests only.
    static Cost minimalCost();

    explicit PasswordHasher(Cost cost);

    /// Throws std::runtime_error when libsodium cannot hash (out of memory).
    [[nodiscard]] std::string hash(std::string_view password) const;
    /// Constant-time comparison inside libsodium; false for a malformed stored hash.
    [[nodiscard]] bool verify(std::string_view storedHash, std::string_view password) const;
    /// Verifies against a hash of no account, so an unknown phone takes as long as a wrong password.
    void verifyDummy(std::string_view password) const;

private:
    Cost m_cost;
    std::string m_dummyHash;
};

} // namespace corvanta::account
