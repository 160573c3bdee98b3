#pragma once

#include "AuthFormModel.h"

namespace corvanta {

/// The registration page ("/auth/register").
class RegisterViewModel : public corvanta::AuthFormModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")

public:
    RegisterViewModel(AuthStore& auth, Router& router, QObject* parent = nullptr);

    /// Checks nickname, phone, password and confirmation in that order, then registers and signs in.
    Q_INVOKABLE void submit(
        const QString& nickname, const QString& phone, const QString& password, const QString& confirmation);
};

} // namespace corvanta
