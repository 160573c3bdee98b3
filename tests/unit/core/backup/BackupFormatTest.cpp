/*
 * Tests the backup file header: encoding and decoding its fields, the problem reported for each
 * way a header can fail to match its file, the refusal texts, and the backup and restore summary
 * lines. headerOf turns an encoded header into a byte vector. sizeFor gives the file size an
 * intact header implies, so the refusal test can spoil either the bytes or the size, starting from
 * a good pair.
 */
#include "backup/BackupFormat.h"

#include "backup/BackupSummary.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace corvanta {
namespace {

using namespace backup_format;

std::vector<std::uint8_t> headerOf(const BackupHeader& header)
{
    const auto bytes = encodeBackupHeader(header);
    return {bytes.begin(), bytes.end()};
}

std::uint64_t sizeFor(const BackupHeader& header)
{
    // A whole file is the header, then the database, then the stored values, then a trailing
    // checksum. For {kVersion, 8192, 100} that is kHeaderBytes + 8192 + 100 + kChecksumBytes.
    return kHeaderBytes + header.databaseBytes + header.storedValuesBytes + kChecksumBytes;
}

TEST(BackupFormatTest, AHeaderReadsBackAsWritten)
{
    const BackupHeader written {kVersion, 4096 * 3, 250};
    const auto read = decodeBackupHeader(headerOf(written), sizeFor(written));
    ASSERT_TRUE(std::holds_alternative<BackupHeader>(read));
    EXPECT_EQ(std::get<BackupHeader>(read).databaseBytes, written.databaseBytes);
    EXPECT_EQ(std::get<BackupHeader>(read).storedValuesBytes, written.storedValuesBytes);
    // The documented layout: magic, then little-endian fields.
    const auto bytes = headerOf(written);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "CVBACKUP");
    EXPECT_EQ(bytes[8], 1);
    EXPECT_EQ(bytes[17], 0x30);
    EXPECT_EQ(bytes[24], 250);
}

TEST(BackupFormatTest, RefusesEveryHeaderThatDoesNotDescribeTheFileExactly)
{
    const BackupHeader good {kVersion, 8192, 100};
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&, std::uint64_t&)> spoil;
        BackupProblem expected;
    };
    // The order of checks shows through these cases. An empty file is not a backup, but a file cut
    // inside the magic or the header is truncated. A size one byte short is truncated, while one
    // byte too long is not a backup.
    const std::vector<Case> cases = {
        {"empty file", [](auto& bytes, auto& size) { bytes.clear(), size = 0; }, BackupProblem::NotABackup},
        {"cut inside the magic", [](auto& bytes, auto& size) { bytes.resize(5), size = 5; },
            BackupProblem::Truncated},
        {"cut inside the header", [](auto& bytes, auto& size) { bytes.resize(20), size = 20; },
            BackupProblem::Truncated},
        {"another magic", [](auto& bytes, auto&) { bytes[0] = 'S'; }, BackupProblem::NotABackup},
        {"a newer version", [](auto& bytes, auto&) { bytes[8] = 2; }, BackupProblem::NewerVersion},
        {"version 0", [](auto& bytes, auto&) { bytes[8] = 0; }, BackupProblem::NotABackup},
        {"unknown flags", [](auto& bytes, auto&) { bytes[12] = 1; }, BackupProblem::NotABackup},
        {"body cut short", [](auto&, auto& size) { size -= 1; }, BackupProblem::Truncated},
        {"bytes after the checksum", [](auto&, auto& size) { size += 1; }, BackupProblem::NotABackup},
        {"file above the limit", [](auto&, auto& size) { size = kMaxFileBytes + 1; },
            BackupProblem::TooLarge},
        {"database length above the limit",
            [](auto& bytes, auto&) {
                // Only the header changes and the size stays that of the good file, so the length
                // limit is reported ahead of the size mismatch.
                bytes = headerOf({kVersion, kMaxFileBytes + 1, 0});
            },
            BackupProblem::TooLarge},
        {"stored values above their limit",
            [](auto& bytes, auto&) {
                bytes = headerOf({kVersion, 8192, kMaxStoredValuesBytes + 1});
            },
            BackupProblem::TooLarge},
        // Lengths whose sum wraps around 2^64 to the file's size must not pass.
        {"lengths that wrap around",
            [](auto& bytes, auto&) {
                bytes = headerOf({kVersion, ~std::uint64_t {0} - 40, 100});
            },
            BackupProblem::TooLarge},
        {"no room for a database",
            [](auto& bytes, auto& size) {
                // A database length of 100 with a matching file size still fails, while 8192 and
                // 12,288 pass.
                bytes = headerOf({kVersion, 100, 0});
                size = sizeFor({kVersion, 100, 0});
            },
            BackupProblem::NotABackup},
    };
    // Each case starts again from a fresh good header and size, so only one spoil applies at a
    // time.
    for (const auto& testCase : cases) {
        auto bytes = headerOf(good);
        auto size = sizeFor(good);
        testCase.spoil(bytes, size);
        const auto read = decodeBackupHeader(bytes, size);
        ASSERT_TRUE(std::holds_alternative<BackupProblem>(read)) << testCase.name;
        EXPECT_EQ(std::get<BackupProblem>(read), testCase.expected) << testCase.name;
    }
}

TEST(BackupFormatTest, EveryRefusalSaysNothingChanged)
{
    // Every problem text must end by saying nothing was changed, including the problems this file
    // never triggers.
    for (const auto problem :
        {BackupProblem::TooLarge, BackupProblem::NotABackup, BackupProblem::NewerVersion,
            BackupProblem::Truncated, BackupProblem::ChecksumMismatch, BackupProblem::DamagedDatabase,
            BackupProblem::ForeignDatabase, BackupProblem::DamagedRecord, BackupProblem::DamagedStoredValues})
        EXPECT_TRUE(backupProblemText(problem).ends_with("未做任何更改。")) << backupProblemText(problem);
}

TEST(BackupFormatTest, SummariesNameWhatWasTakenAndWhatWasKept)
{
    // Backup lines give the record count and list the local data names, joined by the Chinese
    // enumeration comma. Restore lines add the count of records already present, the restored and
    // kept data names, and a restart note when local data was restored.
    EXPECT_EQ(backupSummaryLines({12, {"个人活动范围", "设备库"}}),
        (std::vector<std::string> {
            "已备份 12 条训练记录（含回放）。", "已备份本机数据：个人活动范围、设备库。"}));
    EXPECT_EQ(restoreSummaryLines({3, 0, {}, {}}),
        std::vector<std::string> {"恢复了 3 条训练记录；没有重复的记录。"});
    EXPECT_EQ(restoreSummaryLines({1, 4, {"课程打卡"}, {"个人活动范围", "更新策略"}}),
        (std::vector<std::string> {"恢复了 1 条训练记录；另有 4 条本机已有，保留本机的记录。",
            "恢复了本机没有的数据：课程打卡。", "恢复的本机数据在重新启动科梵达后生效。",
            "保留了本机已有的数据：个人活动范围、更新策略。"}));
}

} // namespace
} // namespace corvanta
