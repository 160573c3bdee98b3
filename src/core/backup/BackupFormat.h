#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace corvanta {

/// The backup container, one file made by `corvanta-history backup` and the settings page:
///
///     offset 0   8 bytes   magic "CVBACKUP"
///     offset 8   u32 LE    format version (1)
///     offset 12  u32 LE    flags, 0 (anything else is refused: a later format must raise the version)
///     offset 16  u64 LE    length R of the training record database
///     offset 24  u64 LE    length S of the stored values
///     offset 32  R bytes   the training record database, a SQLite file made by SQLite's online backup
///     32 + R     S bytes   the stored values, a JSON object of text values under their storage keys
///     32 + R + S 32 bytes  BLAKE2b-256 of every byte before it
///
/// The checksum sits at the end so a backup is written in one pass, and a file cut short anywhere loses
/// it. docs/backup-format.md describes the same layout for readers outside this code.
namespace backup_format {
inline constexpr std::array<std::uint8_t, 8> kMagic = {'C', 'V', 'B', 'A', 'C', 'K', 'U', 'P'};
inline constexpr std::uint32_t kVersion = 1;
inline constexpr std::size_t kHeaderBytes = 32;
inline constexpr std::size_t kChecksumBytes = 32;
/// Far above a lifetime of sessions (10,000 sessions take about 0.4 GiB) yet small enough that a file
/// claiming more is refused before anything is read or copied.
inline constexpr std::uint64_t kMaxFileBytes = 8ULL << 30U;
/// The stored values are a few settings and lists; more is not a backup of ours.
inline constexpr std::uint64_t kMaxStoredValuesBytes = 16ULL << 20U;
/// SQLite's smallest possible database is one 512-byte page.
inline constexpr std::uint64_t kMinDatabaseBytes = 512;
} // namespace backup_format

struct BackupHeader {
    std::uint32_t version = backup_format::kVersion;
    std::uint64_t databaseBytes = 0;
    std::uint64_t storedValuesBytes = 0;
};

/// Why a file is not a backup this version can restore. Each has the text the user is shown.
enum class BackupProblem {
    Unreadable,
    TooLarge,
    NotABackup,
    NewerVersion,
    Truncated,
    ChecksumMismatch,
    DamagedDatabase,
    ForeignDatabase,
    DamagedRecord,
    DamagedStoredValues,
};

[[nodiscard]] std::string backupProblemText(BackupProblem problem);

[[nodiscard]] std::array<std::uint8_t, backup_format::kHeaderBytes> encodeBackupHeader(
    const BackupHeader& header);

/// Reads the header of a file of `fileBytes` bytes and checks that its sections fill exactly that file
/// within the limits, so nothing after this reads past what is there or allocates what a header claims.
[[nodiscard]] std::variant<BackupHeader, BackupProblem> decodeBackupHeader(
    std::span<const std::uint8_t> bytes, std::uint64_t fileBytes);

} // namespace corvanta
