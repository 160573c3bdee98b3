#pragma once

#include "backup/BackupFormat.h"
#include "backup/SqliteConnection.h"
#include "records/RecordDatabase.h"
#include "storage/KeyValueStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <sodium.h>
#include <string>
#include <vector>

namespace corvanta::testing {

/// A whole training record with a short replay (1 to 20 samples), so ten thousand of them stay small;
/// its content follows from `n`.
inline nlohmann::ordered_json smallRecord(const std::string& id, int n)
{
    nlohmann::ordered_json samples = nlohmann::ordered_json::array();
    for (int i = 0; i <= n % 20; ++i)
        samples.push_back({{"elapsedMs", i * 40}, {"x", (i % 100) / 100.0}, {"y", -((i + n) % 100) / 100.0}});
    return {{"schemaVersion", 2}, {"id", id}, {"gameId", n % 2 == 0 ? "target-reach" : "kart-racing"},
        {"gameName", "四方挥腕挑战"}, {"completedAt", 1700000000000 + n * 1000},
        {"result", {{"durationMs", n * 10}, {"sequence", n}}}, {"motionProfile", {{"id", "default"}}},
        {"gameConfig", {{"targetCount", 20}}},
        {"replay",
            {{"schemaVersion", 1}, {"durationMs", n * 10}, {"sampleRateHz", 25}, {"samples", samples},
                {"events", nlohmann::ordered_json::array()}}},
        {"device", nullptr}};
}

/// `count` records with ids "<prefix>-<n>", whose content follows from `firstSequence` + n.
inline void fillRecords(
    const QString& dataDirectory, const std::string& prefix, int count, int firstSequence = 0)
{
    RecordDatabase database(QDir(dataDirectory).filePath(QString::fromLatin1(RecordDatabase::kFileName)),
        RecordDatabase::Access::ReadWrite);
    std::vector<nlohmann::ordered_json> batch;
    for (int n = 0; n < count; ++n) {
        batch.push_back(smallRecord(prefix + "-" + std::to_string(n), firstSequence + n));
        if (batch.size() == 500 || n + 1 == count) {
            ASSERT_TRUE(std::holds_alternative<RecordDone>(database.saveAll(batch)));
            batch.clear();
        }
    }
}

/// Every stored row, column by column as SQLite keeps it, by id.
inline std::map<std::string, std::vector<std::string>> storedRows(const QString& dataDirectory)
{
    SqliteConnection database;
    std::map<std::string, std::vector<std::string>> rows;
    if (!database.open(QDir(dataDirectory).filePath(QString::fromLatin1(RecordDatabase::kFileName)),
            SqliteConnection::Mode::ReadOnly))
        return rows;
    SqliteStatement query
        = database.prepare("SELECT id, typeof(completedAt) || ':' || quote(completedAt), "
                           "quote(durationMs), gameId, gameName, record, replay FROM trainingRecords");
    while (query.next()) {
        std::vector<std::string> columns;
        for (int column = 1; column < 7; ++column)
            columns.emplace_back(query.isNull(column) ? "<null>" : std::string(query.text(column)));
        rows.emplace(std::string(query.text(0)), std::move(columns));
    }
    return rows;
}

/// The bytes of every file in the directory, to show that a refused restore changed nothing.
inline std::map<QString, QByteArray> filesOf(const QString& directory)
{
    std::map<QString, QByteArray> files;
    QDirIterator entries(directory, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        QFile file(entries.next());
        if (file.open(QIODevice::ReadOnly))
            files[file.fileName()] = file.readAll();
    }
    return files;
}

/// A container with a correct header and checksum around whatever database and stored values a test
/// wants, as a hostile program could make one.
inline QByteArray containerOf(const QByteArray& database, const std::string& storedValues)
{
    const auto header = encodeBackupHeader(
        {backup_format::kVersion, static_cast<std::uint64_t>(database.size()), storedValues.size()});
    QByteArray bytes(reinterpret_cast<const char*>(header.data()), static_cast<qsizetype>(header.size()));
    bytes += database;
    bytes += QByteArray::fromStdString(storedValues);
    std::array<unsigned char, backup_format::kChecksumBytes> checksum {};
    crypto_generichash(checksum.data(), checksum.size(),
        reinterpret_cast<const unsigned char*>(bytes.constData()),
        static_cast<unsigned long long>(bytes.size()), nullptr, 0);
    bytes += QByteArray(
        reinterpret_cast<const char*>(checksum.data()), static_cast<qsizetype>(checksum.size()));
    return bytes;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace corvanta::testing
