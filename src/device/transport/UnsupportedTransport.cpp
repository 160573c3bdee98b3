/*
 * Gives hosts without Bluetooth a transport whose scan, connect and write fail with an Unsupported
 * SensorTransportError, while disconnect, dispose and subscriptions do nothing.
 */
#include "transport/UnsupportedTransport.h"

#include "SensorTransportError.h"

namespace corvanta {

namespace {

[[noreturn]] void failUnsupported()
{
    throw SensorTransportError(
        SensorTransportErrorCode::Unsupported, UnsupportedTransport::kUnsupportedMessage);
}

} // namespace

const QString UnsupportedTransport::kUnsupportedMessage
    = QStringLiteral("当前浏览器环境不支持训练设备蓝牙连接，请使用 Windows 桌面应用或 Android 应用。");

QCoro::Task<std::vector<DiscoveredDevice>> UnsupportedTransport::scan()
{
    // failUnsupported always throws; the co_return only makes this function a coroutine.
    failUnsupported();
    co_return {};
}

QCoro::Task<> UnsupportedTransport::connect(QString)
{
    failUnsupported();
    co_return;
}

QCoro::Task<> UnsupportedTransport::disconnect()
{
    co_return;
}

QCoro::Task<> UnsupportedTransport::write(std::vector<std::uint8_t>)
{
    failUnsupported();
    co_return;
}

SensorTransport::Unsubscribe UnsupportedTransport::onData(DataCallback)
{
    // The callback is dropped, and the returned unsubscribe does nothing.
    return [] {};
}

SensorTransport::Unsubscribe UnsupportedTransport::onStateChanged(StateCallback)
{
    return [] {};
}

void UnsupportedTransport::dispose()
{
}

} // namespace corvanta
