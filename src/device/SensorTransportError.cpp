/*
 * Gives transport failures a code and a user-facing message, and inspects any failure held in an
 * exception_ptr by rethrowing it into typed catch clauses. errorMessage takes the text from
 * SensorTransportError, BleError or any std::exception, or falls back to a fixed unknown-error
 * text; an empty pointer yields an empty string. classifyBleError returns an existing
 * SensorTransportError as it is and otherwise picks a code from keywords in the lower-cased
 * message, keeping the original failure as cause. isUserActionable is true only for a
 * SensorTransportError whose code is not OperationFailed.
 */
#include "SensorTransportError.h"

#include "BleError.h"

namespace corvanta {

namespace {

bool containsAny(const QString& text, std::initializer_list<const char*> needles)
{
    for (const char* needle : needles) {
        if (text.contains(QLatin1String(needle)))
            return true;
    }
    return false;
}

} // namespace

QString codeText(SensorTransportErrorCode code)
{
    switch (code) {
    case SensorTransportErrorCode::Unsupported:
        return QStringLiteral("unsupported");
    case SensorTransportErrorCode::BluetoothDisabled:
        return QStringLiteral("bluetooth-disabled");
    case SensorTransportErrorCode::PermissionDenied:
        return QStringLiteral("permission-denied");
    case SensorTransportErrorCode::PermissionPermanentlyDenied:
        return QStringLiteral("permission-permanently-denied");
    case SensorTransportErrorCode::OperationFailed:
        return QStringLiteral("operation-failed");
    }
    // Reached only for a value outside the enumerators, which is then spelled like
    // OperationFailed.
    return QStringLiteral("operation-failed");
}

SensorTransportError::SensorTransportError(
    SensorTransportErrorCode code, const QString& message, std::exception_ptr cause)
    : std::runtime_error(message.toStdString())
    , m_code(code)
    , m_message(message)
    , m_cause(std::move(cause))
{
}

bool isUserActionable(const std::exception_ptr& error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const SensorTransportError& transportError) {
        return transportError.code() != SensorTransportErrorCode::OperationFailed;
    } catch (...) {
        return false;
    }
}

QString errorMessage(const std::exception_ptr& error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const SensorTransportError& transportError) {
        return transportError.message();
    } catch (const BleError& bleError) {
        return bleError.message();
    } catch (const std::exception& other) {
        return QString::fromUtf8(other.what());
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

SensorTransportError classifyBleError(const std::exception_ptr& error)
{
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const SensorTransportError& transportError) {
            return transportError;
        } catch (...) {
        }
    }
    // An empty pointer also gets here: its message is empty, no keyword matches, and the result is
    // OperationFailed with an empty message and an empty cause.
    const QString message = errorMessage(error);
    const QString text = message.toLower();
    // Order matters: "permanently denied" must not fall into the plain "denied" case.
    if (containsAny(text, {"never ask again", "permanent"}))
        return {SensorTransportErrorCode::PermissionPermanentlyDenied,
            QStringLiteral("蓝牙权限已被永久拒绝，请前往系统设置为 Corvanta 开启附近设备权限。"), error};
    if (containsAny(text, {"permission", "denied", "not authorized"}))
        return {SensorTransportErrorCode::PermissionDenied,
            QStringLiteral("未获得蓝牙权限，请允许 Corvanta 使用附近设备后重试。"), error};
    if (containsAny(text, {"disabled", "powered off", "not enabled"}))
        return {SensorTransportErrorCode::BluetoothDisabled,
            QStringLiteral("手机蓝牙未开启，请开启蓝牙后重试。"), error};
    return {SensorTransportErrorCode::OperationFailed, message, error};
}

} // namespace corvanta
