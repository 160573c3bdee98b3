#pragma once

#include "SessionSeeder.h"
#include "records/CompletedSessionSaver.h"
#include "records/RecordDatabase.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace corvanta {

/// The session count the history benchmarks run at: 10,000, or CORVANTA_BENCH_SESSIONS.
inline int benchSessionCount()
{
    const char* count = std::getenv("CORVANTA_BENCH_SESSIONS");
    return count != nullptr ? std::max(1, std::atoi(count)) : 10000;
}

/// Fills the record database in `dataDirectory` with `sessions` played target reach sessions (each with
/// its full replay), three minutes apart up to now, written in batches as `corvanta-history seed` does.
inline void seedTargetReachSessions(const QString& dataDirectory, int sessions)
{
    RecordDatabase database(QDir(dataDirectory).filePath(QString::fromLatin1(RecordDatabase::kFileName)),
        RecordDatabase::Access::ReadWrite);
    SessionSeeder seeder(20240611U);
    const auto now = QDateTime::currentMSecsSinceEpoch();
    std::vector<nlohmann::ordered_json> batch;
    for (int i = 0; i < sessions; ++i) {
        batch.push_back(
            seeder.playSession(newRecordId().toStdString(), now - static_cast<qint64>(i) * 180000));
        if (batch.size() == 250 || i + 1 == sessions) {
            (void)database.saveAll(batch);
            batch.clear();
        }
    }
}

} // namespace corvanta
