#pragma once

#include <QFile>
#include <QString>

#include <nlohmann/json.hpp>

namespace corvanta {

/// A stored training record from the replay fixtures, or null when it cannot be read.
inline nlohmann::ordered_json loadReplayFixture(const QString& file)
{
    QFile stored(QStringLiteral(CORVANTA_TEST_DATA_DIR "/replay/") + file);
    if (!stored.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = stored.readAll();
    return nlohmann::ordered_json::parse(bytes.begin(), bytes.end());
}

/// The stored target reach session every replay test plays: 20 targets, 19 reached, about 25 s.
inline nlohmann::ordered_json loadTargetReachRecord()
{
    return loadReplayFixture(QStringLiteral("target-reach-record.json"));
}

/// A kart race driven to the finish line by the guidance line: about 57 s, 73 of 104 coins, no hit.
inline nlohmann::ordered_json loadKartRacingRecord()
{
    return loadReplayFixture(QStringLiteral("kart-racing-record.json"));
}

/// A trajectory follow session played about 80 ms behind the guide, with a 1.5 s sensor loss at 25 s.
inline nlohmann::ordered_json loadTrajectoryFollowRecord()
{
    return loadReplayFixture(QStringLiteral("trajectory-follow-record.json"));
}

/// A river drift session steered by a lagging follower of the guidance: 90 s, 56 of 94 coins, 2 hits.
inline nlohmann::ordered_json loadRiverDriftRecord()
{
    return loadReplayFixture(QStringLiteral("river-drift-record.json"));
}

} // namespace corvanta
