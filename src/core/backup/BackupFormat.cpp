/*
 * Turns the backup header into its 32 bytes and back, and maps each BackupProblem to the sentence
 * the user is shown. Encoding writes the magic, the version, a zero flags word and both section
 * lengths as little-endian integers. Decoding checks, in order, the file size limit, the header
 * length, the magic, the version, the flags, each section length and finally the exact file size.
 * It returns the first problem it meets, so a caller that gets a header can read each section
 * without going past the file.
 */
#include "backup/BackupFormat.h"

#include <algorithm>

namespace corvanta {

namespace {

// Writes the low `bytes` bytes of value, least significant first; e.g. 0x0102 written with 4 bytes
// gives 02 01 00 00.
void putLittleEndian(std::uint8_t* out, std::uint64_t value, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8U * i));
}

// Walks from the last byte back, so the first byte ends up least significant; e.g. 02 01 00 00
// reads as 0x0102. Spans longer than 8 bytes would shift their high bytes out.
std::uint64_t littleEndian(std::span<const std::uint8_t> bytes)
{
    std::uint64_t value = 0;
    for (std::size_t i = bytes.size(); i > 0; --i)
        value = (value << 8U) | bytes[i - 1];
    return value;
}

} // namespace

std::string backupProblemText(BackupProblem problem)
{
    switch (problem) {
    case BackupProblem::Unreadable:
        return "无法读取备份文件。";
    case BackupProblem::TooLarge:
        return "备份文件过大，不是科梵达的备份，未做任何更改。";
    case BackupProblem::NotABackup:
        return "该文件不是科梵达的备份文件，未做任何更改。";
    case BackupProblem::NewerVersion:
        return "该备份由更新版本的科梵达创建，请先升级后再恢复，未做任何更改。";
    case BackupProblem::Truncated:
        return "备份文件不完整（可能未复制完），未做任何更改。";
    case BackupProblem::ChecksumMismatch:
        return "备份文件校验失败（内容已损坏或被改动），未做任何更改。";
    case BackupProblem::DamagedDatabase:
        return "备份中的训练记录数据库已损坏，未做任何更改。";
    case BackupProblem::ForeignDatabase:
        return "备份中的数据库不是科梵达的训练记录，未做任何更改。";
    case BackupProblem::DamagedRecord:
        return "备份中有无法识别的训练记录，未做任何更改。";
    case BackupProblem::DamagedStoredValues:
        return "备份中的本机数据无法识别，未做任何更改。";
    }
    // Reached only for a value that is none of the listed enumerators, e.g. one made by a cast.
    return "无法读取备份文件。";
}

std::array<std::uint8_t, backup_format::kHeaderBytes> encodeBackupHeader(const BackupHeader& header)
{
    std::array<std::uint8_t, backup_format::kHeaderBytes> bytes {};
    std::copy(backup_format::kMagic.begin(), backup_format::kMagic.end(), bytes.begin());
    putLittleEndian(bytes.data() + 8, header.version, 4);
    // The flags word is always written as zero, because the decoder refuses any other value.
    putLittleEndian(bytes.data() + 12, 0, 4);
    putLittleEndian(bytes.data() + 16, header.databaseBytes, 8);
    putLittleEndian(bytes.data() + 24, header.storedValuesBytes, 8);
    return bytes;
}

std::variant<BackupHeader, BackupProblem> decodeBackupHeader(
    std::span<const std::uint8_t> bytes, std::uint64_t fileBytes)
{
    using namespace backup_format;
    // Checked before anything else, so an oversized file is refused as too large even when its
    // header is also wrong.
    if (fileBytes > kMaxFileBytes)
        return BackupProblem::TooLarge;
    if (bytes.size() < kHeaderBytes) {
        // A file that starts like ours but ends within the header was cut short, not made by someone else.
        const auto compared = static_cast<std::ptrdiff_t>(std::min(bytes.size(), kMagic.size()));
        const bool ours = compared > 0 && std::equal(bytes.begin(), bytes.begin() + compared, kMagic.begin());
        return ours ? BackupProblem::Truncated : BackupProblem::NotABackup;
    }
    if (!std::equal(kMagic.begin(), kMagic.end(), bytes.begin()))
        return BackupProblem::NotABackup;
    BackupHeader header;
    header.version = static_cast<std::uint32_t>(littleEndian(bytes.subspan(8, 4)));
    // A higher version gets its own message asking the user to upgrade; any lower version falls to
    // NotABackup on the next check.
    if (header.version > kVersion)
        return BackupProblem::NewerVersion;
    if (header.version != kVersion || littleEndian(bytes.subspan(12, 4)) != 0)
        return BackupProblem::NotABackup;
    header.databaseBytes = littleEndian(bytes.subspan(16, 8));
    header.storedValuesBytes = littleEndian(bytes.subspan(24, 8));
    // Each length is checked on its own before they are added, so no sum can wrap around.
    if (header.databaseBytes > kMaxFileBytes || header.storedValuesBytes > kMaxStoredValuesBytes)
        return BackupProblem::TooLarge;
    // Example: R = 1024 and S = 100 give 32 + 1024 + 100 + 32 = 1188, so a 1187-byte file is
    // Truncated and a 1189-byte file is NotABackup.
    const std::uint64_t expected
        = kHeaderBytes + header.databaseBytes + header.storedValuesBytes + kChecksumBytes;
    if (fileBytes < expected)
        return BackupProblem::Truncated;
    // Trailing bytes, or a database shorter than one SQLite page, mean the file does not follow
    // this layout.
    if (fileBytes > expected || header.databaseBytes < kMinDatabaseBytes)
        return BackupProblem::NotABackup;
    return header;
}

} // namespace corvanta
