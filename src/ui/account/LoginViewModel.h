#pragma once

#include "AuthFormModel.h"

namespace corvanta {

/// The login page ("/auth/login").
class LoginViewModel : public corvanta::AuthFormModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")

public:
    LoginViewModel(AuthStore& auth, Router& router, QObject* parent = nullptr);

    /// Checks the phone, then the password, then signs in.
    Q_INVOKABLE void submit(const QString& phone, const QString& password);
};

} // namespace corvanta
