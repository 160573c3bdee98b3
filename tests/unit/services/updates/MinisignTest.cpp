/*
 * Tests minisign key and signature parsing and verification against fixture files. Signatures of
 * both the prehashed and the legacy form verify, and a hash fed in pieces matches the
 * whole-message hash. Changes to the message, the trusted comment or the key are rejected with the
 * expected MinisignError kind, and malformed keys and signature files are rejected at parse time.
 */
#include "updates/Minisign.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace corvanta {
namespace {

// Made with Debian's minisign 0.11 and throw-away keys (tests/fixtures/updates).
QByteArray fixture(const char* name)
{
    // EXPECT rather than ASSERT, so a missing fixture is reported and the helper returns empty
    // bytes, which the parsers reject.
    QFile file(QStringLiteral(CORVANTA_TEST_DATA_DIR "/updates/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Runs the action and returns the kind of the MinisignError it throws; other exceptions propagate.
// If nothing is thrown, the test is marked failed and MalformedKey is returned.
MinisignError::Kind failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const MinisignError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no failure";
    return MinisignError::Kind::MalformedKey;
}

TEST(MinisignTest, VerifiesSignaturesMadeByMinisignInBothForms)
{
    const auto key = parseMinisignPublicKey(fixture("test-release.pub"));
    // The key id is shown as sixteen hex digits.
    EXPECT_EQ(key.keyIdText(), QStringLiteral("4F40869846D13CFA"));
    const auto message = fixture("package.bin");

    const auto prehashed = parseMinisignSignature(fixture("package.bin.minisig"));
    EXPECT_EQ(prehashed.algorithm, MinisignSignature::Algorithm::Prehashed);
    // The trusted comment is kept verbatim, tab separators included.
    EXPECT_EQ(prehashed.trustedComment, QByteArray("timestamp:1765600000\tfile:package.bin\thashed"));
    EXPECT_NO_THROW(verifyMinisign(key, prehashed, message));
    MinisignHasher pieces;
    // The hasher gets the first 5 bytes and then the rest, and its digest must verify just as the
    // whole message did, so large files can be hashed in pieces.
    pieces.update(QByteArrayView(message).first(5));
    pieces.update(QByteArrayView(message).sliced(5));
    EXPECT_NO_THROW(verifyMinisignPrehashed(key, prehashed, pieces.finish()));

    const auto legacy = parseMinisignSignature(fixture("package.bin.legacy.minisig"));
    EXPECT_EQ(legacy.algorithm, MinisignSignature::Algorithm::Legacy);
    EXPECT_NO_THROW(verifyMinisign(key, legacy, message));
}

TEST(MinisignTest, RefusesTamperedContentCommentsAndOtherKeys)
{
    const auto key = parseMinisignPublicKey(fixture("test-release.pub"));
    const auto message = fixture("package.bin");
    auto flipped = message;
    // Flips the lowest bit of the fourth byte, so the fixture must hold at least four bytes.
    flipped[3] = static_cast<char>(flipped[3] ^ 0x01);
    auto extended = message + '\n';
    auto comment = fixture("package.bin.minisig");
    // Only the trusted comment changes; the global signature covers it, so verification reports
    // BadSignature.
    comment.replace("timestamp:1765600000", "timestamp:1765600001");

    // A key id that differs between key and signature gives OtherKey, whichever side was swapped;
    // content and comment changes give BadSignature for both signature forms.
    const struct {
        const char* name;
        QByteArray signature;
        QByteArray message;
        QByteArray publicKey;
        MinisignError::Kind kind;
    } cases[] = {
        {"flipped byte", fixture("package.bin.minisig"), flipped, fixture("test-release.pub"),
            MinisignError::Kind::BadSignature},
        {"flipped byte, legacy", fixture("package.bin.legacy.minisig"), flipped, fixture("test-release.pub"),
            MinisignError::Kind::BadSignature},
        {"appended byte", fixture("package.bin.minisig"), extended, fixture("test-release.pub"),
            MinisignError::Kind::BadSignature},
        {"trusted comment changed", comment, message, fixture("test-release.pub"),
            MinisignError::Kind::BadSignature},
        {"signed by another key", fixture("package.bin.other.minisig"), message, fixture("test-release.pub"),
            MinisignError::Kind::OtherKey},
        {"checked with another key", fixture("package.bin.minisig"), message, fixture("other.pub"),
            MinisignError::Kind::OtherKey},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(failureOf([&] {
            verifyMinisign(parseMinisignPublicKey(entry.publicKey), parseMinisignSignature(entry.signature),
                entry.message);
        }),
            entry.kind)
            << entry.name;
    }
    // The other key's id is forged onto a signature: the key id matches, the signature does not.
    auto forged = parseMinisignSignature(fixture("package.bin.other.minisig"));
    // With the ids made equal, the check gets past the id comparison and fails on the signature
    // itself.
    forged.keyId = key.keyId;
    EXPECT_EQ(failureOf([&] { verifyMinisign(key, forged, message); }), MinisignError::Kind::BadSignature);
}

TEST(MinisignTest, RefusesMalformedKeysAndSignatures)
{
    // The second line of the key file is the bare base64 key, without its untrusted comment line.
    const auto keyLine = fixture("test-release.pub").split('\n').at(1);
    // Rejected inputs are: empty text, a comment alone, bad base64, a key cut short by four
    // characters, junk before the key, an extra line after it, and a signature blob. The bare line
    // is accepted with or without a trailing CRLF.
    for (const auto& text : {QByteArray(), QByteArray("untrusted comment: x\n"), QByteArray("not base64!\n"),
             keyLine.left(keyLine.size() - 4), QByteArray("junk\n") + keyLine,
             QByteArray("untrusted comment: x\n") + keyLine + "\nextra\n",
             // A signature blob where a key belongs.
             fixture("package.bin.minisig").split('\n').at(1)}) {
        EXPECT_EQ(failureOf([&] { parseMinisignPublicKey(text); }), MinisignError::Kind::MalformedKey)
            << text.data();
    }
    EXPECT_NO_THROW(parseMinisignPublicKey(keyLine));
    EXPECT_NO_THROW(parseMinisignPublicKey(keyLine + "\r\n"));

    // A signature file has four lines: untrusted comment, base64 signature blob, trusted comment
    // and base64 global signature.
    const auto lines = fixture("package.bin.minisig").split('\n');
    const auto join = [](const QList<QByteArray>& parts) { return parts.join('\n'); };
    auto unknownAlgorithm = QByteArray::fromBase64(lines[1]);
    // The first two decoded bytes name the signature algorithm, so changing the second one gives a
    // tag neither form uses.
    unknownAlgorithm[1] = 'X';
    // Rejected inputs are: empty text, a missing global signature, a wrong trusted comment prefix,
    // a wrong untrusted comment prefix, a truncated blob or global signature, an unknown
    // algorithm, and a fifth line.
    for (const auto& text : {QByteArray(), join({lines[0], lines[1], lines[2]}),
             join({lines[0], lines[1], QByteArray("comment: x"), lines[3]}),
             join({QByteArray("comment"), lines[1], lines[2], lines[3]}),
             join({lines[0], lines[1].left(20), lines[2], lines[3]}),
             join({lines[0], lines[1], lines[2], lines[3].left(10)}),
             join({lines[0], unknownAlgorithm.toBase64(), lines[2], lines[3]}),
             join({lines[0], lines[1], lines[2], lines[3], QByteArray("fifth line")})}) {
        EXPECT_EQ(failureOf([&] { parseMinisignSignature(text); }), MinisignError::Kind::MalformedSignature)
            << text.data();
    }
}

} // namespace
} // namespace corvanta
