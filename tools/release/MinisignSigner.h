#pragma once

#include "updates/Minisign.h"

#include <QByteArray>
#include <QByteArrayView>

#include <array>

namespace corvanta {

/// Signs with a minisign secret key, producing signature files minisign itself verifies.
///
/// Only keys stored without a password (`minisign -G -W`) are read: an encrypted key takes seconds of
/// scrypt with a gigabyte of memory to open, which belongs to minisign itself (`minisign -S`); the release
/// tool then takes the signature files it made.
class MinisignSigner {
public:
    /// Throws MinisignError for an unreadable, encrypted or damaged key.
    static MinisignSigner fromSecretKeyFile(QByteArrayView text);

    [[nodiscard]] const MinisignPublicKey& publicKey() const { return m_public; }

    /// A complete signature file. Prehashed ("ED") unless `legacy`; the trusted comment must be one line.
    [[nodiscard]] QByteArray sign(
        QByteArrayView message, QByteArrayView trustedComment, bool legacy = false) const;

private:
    MinisignSigner() = default;

    MinisignPublicKey m_public;
    std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> m_secret {};
};

} // namespace corvanta
