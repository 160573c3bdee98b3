#pragma once

#include <QString>

#include <stdexcept>

namespace corvanta {

/// A failure that carries only its user-facing text: every error of the BLE bridge commands and of
/// the BLE central facility. Transports pass it through unchanged; it counts as transient.
class BleError : public std::runtime_error {
public:
    explicit BleError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    [[nodiscard]] const QString& message() const noexcept { return m_message; }

private:
    QString m_message;
};

} // namespace corvanta
