#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <sodium.h>
#include <stdexcept>

namespace corvanta {

inline constexpr std::size_t kMinisignKeyIdBytes = 8;
inline constexpr std::size_t kMinisignPublicKeyBytes = crypto_sign_PUBLICKEYBYTES;
inline constexpr std::size_t kMinisignSignatureBytes = crypto_sign_BYTES;
inline constexpr std::size_t kMinisignPrehashBytes = crypto_generichash_BYTES_MAX;

using MinisignKeyId = std::array<std::uint8_t, kMinisignKeyIdBytes>;
using MinisignPrehash = std::array<std::uint8_t, kMinisignPrehashBytes>;

/// A minisign public key: "Ed", the key id and the Ed25519 key.
struct MinisignPublicKey {
    MinisignKeyId keyId {};
    std::array<std::uint8_t, kMinisignPublicKeyBytes> key {};

    /// Upper-case hexadecimal as minisign prints it (the id's bytes in reverse order).
    [[nodiscard]] QString keyIdText() const;
};

/// A detached minisign signature. "ED" signs the BLAKE2b-512 hash of the file (minisign's default since
/// 0.8), "Ed" the file itself; both carry a global signature over the signature and the trusted comment.
struct MinisignSignature {
    enum class Algorithm { Legacy, Prehashed };

    Algorithm algorithm = Algorithm::Prehashed;
    MinisignKeyId keyId {};
    std::array<std::uint8_t, kMinisignSignatureBytes> signature {};
    QByteArray trustedComment;
    std::array<std::uint8_t, kMinisignSignatureBytes> globalSignature {};
};

/// A key or signature text that cannot be read, or a signature that does not verify.
class MinisignError : public std::runtime_error {
public:
    enum class Kind { MalformedKey, MalformedSignature, OtherKey, BadSignature };

    MinisignError(Kind kind, const QString& message);
    [[nodiscard]] Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

/// A public key file ("untrusted comment: …" and the key line) or the key line alone.
MinisignPublicKey parseMinisignPublicKey(QByteArrayView text);
MinisignSignature parseMinisignSignature(QByteArrayView text);

/// Checks the signature of `message` and the global signature over the trusted comment.
/// Throws MinisignError (OtherKey when the key ids differ, BadSignature when a signature is wrong).
void verifyMinisign(const MinisignPublicKey& key, const MinisignSignature& signature, QByteArrayView message);
/// The same for a prehashed signature, given the message's BLAKE2b-512 hash.
void verifyMinisignPrehashed(
    const MinisignPublicKey& key, const MinisignSignature& signature, const MinisignPrehash& prehash);

/// BLAKE2b-512 over data fed in pieces, as the prehashed form needs.
class MinisignHasher {
public:
    MinisignHasher();
    void update(QByteArrayView data);
    [[nodiscard]] MinisignPrehash finish();

private:
    crypto_generichash_state m_state {};
};

/// Standard base64 with padding, exactly `size` bytes; nothing else is accepted.
QByteArray decodeMinisignBase64(QByteArrayView text, std::size_t size);
QByteArray encodeMinisignBase64(QByteArrayView data);

} // namespace corvanta
