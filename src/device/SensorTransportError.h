#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace corvanta {

enum class SensorTransportErrorCode {
    Unsupported,
    BluetoothDisabled,
    PermissionDenied,
    PermissionPermanentlyDenied,
    OperationFailed,
};

/// "unsupported", "bluetooth-disabled", "permission-denied", "permission-permanently-denied",
/// "operation-failed".
[[nodiscard]] QString codeText(SensorTransportErrorCode code);

/// A transport failure with a code the connection workflow acts on and the message the user sees.
class SensorTransportError : public std::runtime_error {
public:
    SensorTransportError(
        SensorTransportErrorCode code, const QString& message, std::exception_ptr cause = {});

    [[nodiscard]] SensorTransportErrorCode code() const noexcept { return m_code; }
    [[nodiscard]] const QString& message() const noexcept { return m_message; }
    /// The error this one was classified from, if any.
    [[nodiscard]] std::exception_ptr cause() const noexcept { return m_cause; }

private:
    SensorTransportErrorCode m_code;
    QString m_message;
    std::exception_ptr m_cause;
};

/// True exactly for a SensorTransportError whose code is not OperationFailed: the user must act
/// (switch Bluetooth on, grant a permission, change host) and retrying is pointless. Every other
/// failure, including the desktop bridge's text errors, is transient.
[[nodiscard]] bool isUserActionable(const std::exception_ptr& error);

/// Maps any failure of a Bluetooth operation onto a SensorTransportError, keeping a
/// SensorTransportError unchanged and matching the lower-cased message otherwise.
[[nodiscard]] SensorTransportError classifyBleError(const std::exception_ptr& error);

/// The user-facing text of any failure: the message of our error types, what() of other exceptions.
[[nodiscard]] QString errorMessage(const std::exception_ptr& error);

} // namespace corvanta
