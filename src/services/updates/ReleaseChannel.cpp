/*
 * Builds the channel from compile-time settings. The release time is parsed as ISO 8601, so a
 * malformed value leaves notBefore invalid, and the updater then skips that staleness bound.
 */
#include "updates/ReleaseChannel.h"

namespace corvanta {

ReleaseChannel ReleaseChannel::builtIn()
{
    ReleaseChannel channel;
    channel.manifestUrl = QUrl(QStringLiteral(CORVANTA_UPDATE_MANIFEST_URL));
    channel.name = QStringLiteral(CORVANTA_RELEASE_CHANNEL);
    channel.publicKey = QByteArrayLiteral(CORVANTA_RELEASE_PUBLIC_KEY);
    channel.notBefore = QDateTime::fromString(QStringLiteral(CORVANTA_RELEASE_TIME), Qt::ISODate);
    return channel;
}

} // namespace corvanta
