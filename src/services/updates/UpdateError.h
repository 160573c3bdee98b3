#pragma once

#include <QString>

#include <stdexcept>

namespace corvanta {

/// A failure of the update flow that callers tell apart by its code; what() is the user-facing text.
class UpdateError : public std::runtime_error {
public:
    enum class Code {
        /// Another update task runs, or the downloaded package is being cleared.
        Busy,
        /// The user cancelled the system installer; the package stays valid.
        InstallCancelled,
        /// The host refused to install because the user has not allowed this application to.
        InstallPermissionDenied,
    };

    UpdateError(Code code, const QString& message)
        : std::runtime_error(message.toStdString())
        , m_code(code)
    {
    }

    [[nodiscard]] Code code() const noexcept { return m_code; }
    /// "UPDATE_BUSY", "UPDATE_INSTALL_CANCELLED" or "UPDATE_INSTALL_PERMISSION_DENIED".
    [[nodiscard]] static const char* codeText(Code code) noexcept
    {
        switch (code) {
        case Code::Busy:
            return "UPDATE_BUSY";
        case Code::InstallCancelled:
            return "UPDATE_INSTALL_CANCELLED";
        case Code::InstallPermissionDenied:
            break;
        }
        return "UPDATE_INSTALL_PERMISSION_DENIED";
    }

private:
    Code m_code;
};

} // namespace corvanta
