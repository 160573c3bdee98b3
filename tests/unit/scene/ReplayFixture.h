#pragma once

#include <QFile>
#include <QString>

#include <nlohmann/json.hpp>

namespace corvanta {

/// The stored target reach session every replay test plays: 20 targets, 19 reached, about 25 s.
inline nlohmann::ordered_json loadTargetReachRecord()
{
    QFile file(QStringLiteral(CORVANTA_TEST_DATA_DIR "/replay/target-reach-record.json"));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.readAll();
    return nlohmann::ordered_json::parse(bytes.begin(), bytes.end());
}

} // namespace corvanta
