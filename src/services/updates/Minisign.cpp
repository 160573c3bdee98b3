/*
 * Reads minisign key and signature texts and checks signatures with libsodium. Both parsers split
 * the text into lines, decode each base64 blob to an exact length, check the two-letter algorithm
 * tag and copy the key id and key or signature bytes out at fixed offsets. verifyMinisign hashes
 * the message with BLAKE2b-512 for prehashed signatures and uses it directly for legacy ones. Both
 * paths end in verifyDetached, which compares key ids, checks the signature over the message or
 * hash, then checks the global signature over the signature bytes followed by the trusted comment.
 */
#include "updates/Minisign.h"

#include <QList>

#include <algorithm>
#include <cstring>

namespace corvanta {

namespace {

constexpr QByteArrayView kUntrustedPrefix = "untrusted comment:";
constexpr QByteArrayView kTrustedPrefix = "trusted comment: ";
// The blob is two tag bytes, the key id and the signature, so 2 + 8 + 64 = 74 bytes for a
// signature and 2 + 8 + 32 = 42 for a public key.
constexpr std::size_t kSignatureBlobBytes = 2 + kMinisignKeyIdBytes + kMinisignSignatureBytes;
constexpr std::size_t kPublicKeyBlobBytes = 2 + kMinisignKeyIdBytes + kMinisignPublicKeyBytes;

void ensureSodium()
{
    // Idempotent and thread-safe; only fails when the system offers no randomness, which verifying
    // does not need.
    [[maybe_unused]] const int ready = sodium_init();
}

/// Lines without their line ends; a trailing empty line is dropped.
QList<QByteArrayView> lines(QByteArrayView text)
{
    // "a\r\nb\n\n" gives ["a", "b"]. Interior empty lines are kept, and only trailing blank or
    // whitespace-only lines are removed.
    QList<QByteArrayView> result;
    while (!text.isEmpty()) {
        const auto end = text.indexOf('\n');
        auto line = end < 0 ? text : text.first(end);
        if (line.endsWith('\r'))
            line.chop(1);
        result.append(line);
        text = end < 0 ? QByteArrayView() : text.sliced(end + 1);
    }
    while (!result.isEmpty() && result.last().trimmed().isEmpty())
        result.removeLast();
    return result;
}

// The caller must make sure offset + N lies within bytes; the exact lengths enforced by
// decodeMinisignBase64 guarantee this for every use here.
template <std::size_t N> std::array<std::uint8_t, N> copyBytes(QByteArrayView bytes, qsizetype offset)
{
    std::array<std::uint8_t, N> result {};
    std::memcpy(result.data(), bytes.data() + offset, N);
    return result;
}

void verifyDetached(const MinisignPublicKey& key, const MinisignSignature& signature,
    const unsigned char* message, unsigned long long length)
{
    ensureSodium();
    // Key ids are compared first, so a signature made with another key is reported as OtherKey
    // rather than BadSignature.
    if (signature.keyId != key.keyId) {
        throw MinisignError(MinisignError::Kind::OtherKey,
            QStringLiteral("签名来自其他密钥，而不是发布密钥 %1。").arg(key.keyIdText()));
    }
    if (crypto_sign_verify_detached(signature.signature.data(), message, length, key.key.data()) != 0)
        throw MinisignError(MinisignError::Kind::BadSignature, QStringLiteral("签名与内容不符。"));
    // The global signature covers the raw signature bytes followed by the trusted comment, so an
    // edited comment fails even when the message signature holds.
    QByteArray global(reinterpret_cast<const char*>(signature.signature.data()), kMinisignSignatureBytes);
    global += signature.trustedComment;
    if (crypto_sign_verify_detached(signature.globalSignature.data(),
            reinterpret_cast<const unsigned char*>(global.constData()),
            static_cast<unsigned long long>(global.size()), key.key.data())
        != 0)
        throw MinisignError(MinisignError::Kind::BadSignature, QStringLiteral("签名的可信注释已被改动。"));
}

} // namespace

MinisignError::MinisignError(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
{
}

QString MinisignPublicKey::keyIdText() const
{
    // Bytes 01 02 03 04 05 06 07 08 print as "0807060504030201".
    QByteArray reversed(reinterpret_cast<const char*>(keyId.data()), kMinisignKeyIdBytes);
    std::reverse(reversed.begin(), reversed.end());
    return QString::fromLatin1(reversed.toHex().toUpper());
}

QByteArray decodeMinisignBase64(QByteArrayView text, std::size_t size)
{
    ensureSodium();
    // The buffer has one byte more than needed, so longer input either overflows it and fails, or
    // decodes to size + 1 bytes and fails the length check, instead of being cut short.
    QByteArray decoded(static_cast<qsizetype>(size) + 1, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    const auto trimmed = text.trimmed();
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(decoded.data()),
            static_cast<std::size_t>(decoded.size()), trimmed.data(),
            static_cast<std::size_t>(trimmed.size()), nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL)
            != 0
        || end != trimmed.data() + trimmed.size() || length != size)
        return {};
    decoded.truncate(static_cast<qsizetype>(size));
    return decoded;
}

QByteArray encodeMinisignBase64(QByteArrayView data)
{
    ensureSodium();
    const auto length
        = sodium_base64_encoded_len(static_cast<std::size_t>(data.size()), sodium_base64_VARIANT_ORIGINAL);
    QByteArray encoded(static_cast<qsizetype>(length), '\0');
    sodium_bin2base64(encoded.data(), length, reinterpret_cast<const unsigned char*>(data.data()),
        static_cast<std::size_t>(data.size()), sodium_base64_VARIANT_ORIGINAL);
    // The encoded length includes a terminating NUL, and truncating at strlen drops it.
    encoded.truncate(static_cast<qsizetype>(std::strlen(encoded.constData())));
    return encoded;
}

MinisignPublicKey parseMinisignPublicKey(QByteArrayView text)
{
    const auto all = lines(text);
    const auto malformed = [] {
        return MinisignError(MinisignError::Kind::MalformedKey, QStringLiteral("发布公钥格式无效。"));
    };
    // Accepts either the key line alone, or two lines whose first is the untrusted comment.
    if (all.isEmpty() || all.size() > 2 || (all.size() == 2 && !all.first().startsWith(kUntrustedPrefix)))
        throw malformed();
    const auto blob = decodeMinisignBase64(all.last(), kPublicKeyBlobBytes);
    // Keys carry only the "Ed" tag, so a blob tagged "ED" is rejected here.
    if (blob.isEmpty() || !blob.startsWith("Ed"))
        throw malformed();
    MinisignPublicKey key;
    key.keyId = copyBytes<kMinisignKeyIdBytes>(blob, 2);
    key.key = copyBytes<kMinisignPublicKeyBytes>(blob, 2 + kMinisignKeyIdBytes);
    return key;
}

MinisignSignature parseMinisignSignature(QByteArrayView text)
{
    const auto all = lines(text);
    const auto malformed = [] {
        return MinisignError(MinisignError::Kind::MalformedSignature, QStringLiteral("签名格式无效。"));
    };
    // The text must be exactly four lines: untrusted comment, signature blob, trusted comment and
    // global signature.
    if (all.size() != 4 || !all[0].startsWith(kUntrustedPrefix) || !all[2].startsWith(kTrustedPrefix))
        throw malformed();
    const auto blob = decodeMinisignBase64(all[1], kSignatureBlobBytes);
    const auto global = decodeMinisignBase64(all[3], kMinisignSignatureBytes);
    if (blob.isEmpty() || global.isEmpty())
        throw malformed();
    MinisignSignature signature;
    if (blob.startsWith("ED"))
        signature.algorithm = MinisignSignature::Algorithm::Prehashed;
    else if (blob.startsWith("Ed"))
        signature.algorithm = MinisignSignature::Algorithm::Legacy;
    else
        throw malformed();
    signature.keyId = copyBytes<kMinisignKeyIdBytes>(blob, 2);
    signature.signature = copyBytes<kMinisignSignatureBytes>(blob, 2 + kMinisignKeyIdBytes);
    // The comment is kept byte for byte after the prefix, because the global signature is checked
    // over exactly these bytes.
    signature.trustedComment = all[2].sliced(kTrustedPrefix.size()).toByteArray();
    signature.globalSignature = copyBytes<kMinisignSignatureBytes>(global, 0);
    return signature;
}

void verifyMinisign(const MinisignPublicKey& key, const MinisignSignature& signature, QByteArrayView message)
{
    // The whole message is hashed first, and the signature is then checked over the 64-byte hash.
    if (signature.algorithm == MinisignSignature::Algorithm::Prehashed) {
        MinisignHasher hasher;
        hasher.update(message);
        verifyMinisignPrehashed(key, signature, hasher.finish());
        return;
    }
    verifyDetached(key, signature, reinterpret_cast<const unsigned char*>(message.data()),
        static_cast<unsigned long long>(message.size()));
}

void verifyMinisignPrehashed(
    const MinisignPublicKey& key, const MinisignSignature& signature, const MinisignPrehash& prehash)
{
    // A legacy signature covers the message itself, so it cannot be checked against a hash.
    if (signature.algorithm != MinisignSignature::Algorithm::Prehashed) {
        throw MinisignError(
            MinisignError::Kind::BadSignature, QStringLiteral("签名不是预先哈希的格式，无法校验。"));
    }
    verifyDetached(key, signature, prehash.data(), prehash.size());
}

MinisignHasher::MinisignHasher()
{
    ensureSodium();
    // With no key and a 64-byte output this is plain BLAKE2b-512.
    crypto_generichash_init(&m_state, nullptr, 0, kMinisignPrehashBytes);
}

void MinisignHasher::update(QByteArrayView data)
{
    crypto_generichash_update(
        &m_state, reinterpret_cast<const unsigned char*>(data.data()), static_cast<std::size_t>(data.size()));
}

MinisignPrehash MinisignHasher::finish()
{
    MinisignPrehash hash {};
    crypto_generichash_final(&m_state, hash.data(), hash.size());
    return hash;
}

} // namespace corvanta
