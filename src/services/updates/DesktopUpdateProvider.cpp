/*
 * Adapts the desktop host's updater to the update provider interface. checkForUpdate asks the host
 * for a newer release and, when one is found, sets m_hasHandle; download and install refuse to run
 * until that flag is set. closeHandle clears the flag and closes the host's handle, and it runs at
 * the start of every check and on dispose. download turns the host's started and progress events
 * into a running byte count and a rounded percentage for the caller. Desktop installs never need a
 * permission.
 */
#include "updates/DesktopUpdateProvider.h"

#include "updates/VersionFormat.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace corvanta {

DesktopUpdateProvider::DesktopUpdateProvider(std::shared_ptr<DesktopUpdaterHost> host)
    : m_host(std::move(host))
{
}

// Splits on LF or CRLF, so " a\r\n\r\n b " gives ["a", "b"].
QStringList DesktopUpdateProvider::splitNotes(const QString& body)
{
    QStringList notes;
    static const QRegularExpression kLineBreak(QStringLiteral("\\r?\\n"));
    for (const auto& line : body.split(kLineBreak)) {
        const auto trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            notes.push_back(trimmed);
    }
    return notes;
}

// The flag is cleared before close is called, so a second call (for example dispose after a check
// that found nothing) never closes the host twice.
void DesktopUpdateProvider::closeHandle()
{
    if (m_hasHandle) {
        m_hasHandle = false;
        m_host->close();
    }
}

QCoro::Task<QString> DesktopUpdateProvider::getCurrentVersion()
{
    co_return m_host->applicationVersion();
}

QCoro::Task<std::optional<UpdateInfo>> DesktopUpdateProvider::checkForUpdate()
{
    // The old handle is dropped before the new check, so an empty or failing check leaves download
    // and install refused rather than acting on an older release.
    closeHandle();
    const auto host = m_host;
    const auto handle = co_await host->check(kCheckTimeout);
    if (!handle)
        co_return std::nullopt;
    m_hasHandle = true;
    co_return UpdateInfo {handle->currentVersion, handle->version,
        QString::fromStdString(formatDisplayVersion(handle->version.toStdString())), splitNotes(handle->body),
        handle->date, std::nullopt};
}

// The info argument is ignored because the host downloads the package of its last check.
QCoro::Task<> DesktopUpdateProvider::download(UpdateInfo /*info*/, ProgressCallback onProgress)
{
    if (!m_hasHandle)
        throw std::runtime_error(kNotReadyMessage);
    // The listener holds the tally through a shared pointer, so every copy of the listener adds to
    // one count.
    struct Tally {
        std::int64_t downloaded = 0;
        std::optional<std::int64_t> total;
    };
    const auto tally = std::make_shared<Tally>();
    const auto host = m_host;
    // Named first: GCC 12 destroys lambda temporaries inside a co_await expression twice.
    DesktopUpdaterHost::DownloadListener onEvent
        = [tally, onProgress = std::move(onProgress)](const DesktopDownloadEvent& event) {
              if (event.kind == DesktopDownloadEvent::Kind::Started) {
                  // A negative length means the server did not say; the total stays open.
                  if (event.contentLength && *event.contentLength >= 0)
                      tally->total = *event.contentLength;
              } else if (event.kind == DesktopDownloadEvent::Kind::Progress) {
                  tally->downloaded += event.chunkLength;
              }
              std::optional<double> percent;
              // With an unknown or zero total there is no percent. Otherwise, 512 of 2048 bytes
              // gives 25, and the cap keeps chunks beyond the announced length at 100.
              if (tally->total && *tally->total > 0)
                  percent = std::min(100.0,
                      std::round(static_cast<double>(tally->downloaded) * 100.0
                          / static_cast<double>(*tally->total)));
              if (onProgress)
                  onProgress(DownloadProgress {tally->downloaded, tally->total, percent});
          };
    co_await host->download(std::move(onEvent), kDownloadTimeout);
}

QCoro::Task<> DesktopUpdateProvider::install()
{
    if (!m_hasHandle)
        throw std::runtime_error(kDownloadFirstMessage);
    const auto host = m_host;
    co_await host->install();
}

QCoro::Task<InstallPermission> DesktopUpdateProvider::getInstallPermission()
{
    co_return InstallPermission::NotRequired;
}

QCoro::Task<> DesktopUpdateProvider::openInstallPermissionSettings()
{
    co_return;
}

QCoro::Task<> DesktopUpdateProvider::dispose()
{
    closeHandle();
    co_return;
}

} // namespace corvanta
