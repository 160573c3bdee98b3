/*
 * Reads a minisign secret key file that has no password and signs data with it in minisign's
 * signature file format. fromSecretKeyFile decodes the key file's second line and checks its
 * algorithm, key derivation and checksum tags. It then copies out the key id and the Ed25519
 * secret key and rebuilds the public key from the seed. sign uses those two members to make the
 * file signature, then the global signature over that signature and the trusted comment, and then
 * the four-line signature text.
 */
#include "MinisignSigner.h"

#include <QList>

#include <algorithm>
#include <cstring>

namespace corvanta {

namespace {

// Algorithm, key derivation and checksum tags, salt, two limits, then key id, secret key and checksum.
constexpr std::size_t kSaltBytes = 32;
constexpr std::size_t kChecksumBytes = 32;
// Byte offset of the key id in the decoded blob: three 2-byte tags, the 32-byte salt and two
// 8-byte limits give 2+2+2+32+8+8 = 54.
constexpr qsizetype kKeyNumberOffset = 2 + 2 + 2 + kSaltBytes + 8 + 8;
constexpr std::size_t kSecretKeyBlobBytes
    = kKeyNumberOffset + kMinisignKeyIdBytes + crypto_sign_SECRETKEYBYTES + kChecksumBytes;

MinisignError malformed(const QString& why)
{
    return MinisignError(MinisignError::Kind::MalformedKey, why);
}

} // namespace

MinisignSigner MinisignSigner::fromSecretKeyFile(QByteArrayView text)
{
    const auto lines = text.toByteArray().split('\n');
    if (lines.size() < 2 || !lines[0].startsWith("untrusted comment:"))
        throw malformed(QStringLiteral("not a minisign secret key file"));
    // The blob's expected size is passed to the decoder, and an empty result is taken as a file
    // that failed to decode.
    const auto blob = decodeMinisignBase64(lines[1].trimmed(), kSecretKeyBlobBytes);
    if (blob.isEmpty() || !blob.startsWith("Ed") || blob.mid(4, 2) != "B2")
        throw malformed(QStringLiteral("not a minisign secret key file"));
    // A key derivation tag of two zero bytes marks a key saved without a password; any other tag
    // means the secret key bytes are encrypted and cannot be used here.
    if (blob.mid(2, 2) != QByteArray(2, '\0'))
        throw malformed(QStringLiteral("the secret key is protected by a password: sign with `minisign -S` "
                                       "and pass its signature files"));

    MinisignSigner signer;
    const auto* keyNumber = reinterpret_cast<const std::uint8_t*>(blob.constData()) + kKeyNumberOffset;
    std::memcpy(signer.m_public.keyId.data(), keyNumber, kMinisignKeyIdBytes);
    std::memcpy(signer.m_secret.data(), keyNumber + kMinisignKeyIdBytes, crypto_sign_SECRETKEYBYTES);

    // minisign's checksum (BLAKE2b-256 over the algorithm tag, the key id and the secret key); keys saved
    // without a password by minisign 0.11 leave it zero. Either way the key must be a whole Ed25519 key.
    const auto* storedChecksum = keyNumber + kMinisignKeyIdBytes + crypto_sign_SECRETKEYBYTES;
    std::array<std::uint8_t, kChecksumBytes> checksum {};
    QByteArray covered = blob.first(2);
    covered.append(
        reinterpret_cast<const char*>(keyNumber), kMinisignKeyIdBytes + crypto_sign_SECRETKEYBYTES);
    crypto_generichash(checksum.data(), checksum.size(),
        reinterpret_cast<const unsigned char*>(covered.constData()), static_cast<std::size_t>(covered.size()),
        nullptr, 0);
    const bool checksumMatches = std::memcmp(checksum.data(), storedChecksum, kChecksumBytes) == 0;
    const bool checksumAbsent
        = std::all_of(storedChecksum, storedChecksum + kChecksumBytes, [](auto b) { return b == 0; });
    std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> rebuilt {};
    // Regenerates the key pair from the seed in the first half of the stored secret key, filling
    // the public key and a rebuilt secret key; comparing the rebuilt key with the stored one
    // catches a second half that disagrees with its seed.
    crypto_sign_seed_keypair(signer.m_public.key.data(), rebuilt.data(), signer.m_secret.data());
    if ((!checksumMatches && !checksumAbsent) || rebuilt != signer.m_secret)
        throw malformed(QStringLiteral("the secret key's checksum does not match: the file is damaged"));
    return signer;
}

QByteArray MinisignSigner::sign(QByteArrayView message, QByteArrayView trustedComment, bool legacy) const
{
    if (trustedComment.contains('\n') || trustedComment.contains('\r'))
        throw MinisignError(
            MinisignError::Kind::MalformedSignature, QStringLiteral("the trusted comment must be one line"));
    std::array<std::uint8_t, kMinisignSignatureBytes> signature {};
    // Legacy "Ed" signatures sign the message bytes directly; the default "ED" form signs only the
    // digest from MinisignHasher.
    if (legacy) {
        crypto_sign_detached(signature.data(), nullptr,
            reinterpret_cast<const unsigned char*>(message.data()),
            static_cast<unsigned long long>(message.size()), m_secret.data());
    } else {
        MinisignHasher hasher;
        hasher.update(message);
        const auto prehash = hasher.finish();
        crypto_sign_detached(signature.data(), nullptr, prehash.data(), prehash.size(), m_secret.data());
    }
    // The global signature covers the file signature followed by the trusted comment, which binds
    // that comment to this signature; a newline in the comment would split its line in the file,
    // hence the check above.
    QByteArray global(reinterpret_cast<const char*>(signature.data()), kMinisignSignatureBytes);
    global += trustedComment;
    std::array<std::uint8_t, kMinisignSignatureBytes> globalSignature {};
    crypto_sign_detached(globalSignature.data(), nullptr,
        reinterpret_cast<const unsigned char*>(global.constData()),
        static_cast<unsigned long long>(global.size()), m_secret.data());

    QByteArray blob(legacy ? "Ed" : "ED");
    blob.append(reinterpret_cast<const char*>(m_public.keyId.data()), kMinisignKeyIdBytes);
    blob.append(reinterpret_cast<const char*>(signature.data()), kMinisignSignatureBytes);
    // Four lines: the untrusted comment, base64 of the tag, key id and signature, the trusted
    // comment, and base64 of the global signature.
    return "untrusted comment: signature from corvanta-release secret key\n" + encodeMinisignBase64(blob)
        + "\ntrusted comment: " + trustedComment.toByteArray() + '\n'
        + encodeMinisignBase64(
            QByteArrayView(reinterpret_cast<const char*>(globalSignature.data()), kMinisignSignatureBytes))
        + '\n';
}

} // namespace corvanta
