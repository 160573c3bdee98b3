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
    /// libsodium's interactive cost: about 64 MiB and a few tenths of a second per hash.
    static Cost interactiveCost();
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
