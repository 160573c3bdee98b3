/*
 * Implements the provider for hosts without updates. The version comes from the build's product
 * version and permission reports Unsupported; dispose does nothing, and checking, downloading,
 * installing and opening settings always fail with kUnsupportedMessage.
 */
#include "updates/UnsupportedUpdateProvider.h"

#include "updates/ReleaseInfo.h"

#include <stdexcept>

namespace corvanta {

QCoro::Task<QString> UnsupportedUpdateProvider::getCurrentVersion()
{
    co_return QString::fromLatin1(kProductVersion);
}

QCoro::Task<std::optional<UpdateInfo>> UnsupportedUpdateProvider::checkForUpdate()
{
    // The trailing co_return makes this a coroutine, so the exception travels through the returned
    // task and is raised where that task is awaited.
    throw std::runtime_error(kUnsupportedMessage);
    co_return std::nullopt;
}

QCoro::Task<> UnsupportedUpdateProvider::download(UpdateInfo /*info*/, ProgressCallback /*onProgress*/)
{
    throw std::runtime_error(kUnsupportedMessage);
    co_return;
}

QCoro::Task<> UnsupportedUpdateProvider::install()
{
    throw std::runtime_error(kUnsupportedMessage);
    co_return;
}

QCoro::Task<InstallPermission> UnsupportedUpdateProvider::getInstallPermission()
{
    co_return InstallPermission::Unsupported;
}

QCoro::Task<> UnsupportedUpdateProvider::openInstallPermissionSettings()
{
    throw std::runtime_error(kUnsupportedMessage);
    co_return;
}

QCoro::Task<> UnsupportedUpdateProvider::dispose()
{
    co_return;
}

} // namespace corvanta
