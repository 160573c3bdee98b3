#pragma once

#include <QString>

#include <stdexcept>

namespace corvanta {

/// A failed request to the account service. `status` is the HTTP status, 0 when the service could not be
/// reached; the message is what the user is shown.
class ApiError : public std::runtime_error {
public:
    ApiError(int status, const QString& message)
        : std::runtime_error(message.toStdString())
        , m_status(status)
        , m_message(message)
    {
    }

    [[nodiscard]] int status() const { return m_status; }
    [[nodiscard]] QString message() const { return m_message; }

private:
    int m_status;
    QString m_message;
};

} // namespace corvanta
