#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

namespace corvanta {

/// Where the desktop updater looks for releases and whose signatures it accepts.
struct ReleaseChannel {
    /// latest.json of the channel; its signature is served beside it as latest.json.minisig.
    QUrl manifestUrl;
    /// The manifest must name this channel, so a manifest of another channel is never taken for ours.
    QString name;
    /// The release public key as minisign writes it (the key line, with or without its comment line).
    QByteArray publicKey;
    /// Certificates trusted besides the system's, for a channel served by a private authority.
    QList<QSslCertificate> extraCaCertificates;
    /// A manifest published before this is stale: the running build's own release time (invalid: unknown).
    QDateTime notBefore;

    /// The channel this build was configured with (manifest address and release key are build settings).
    static ReleaseChannel builtIn();
};

} // namespace corvanta
