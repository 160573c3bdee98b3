/*
 * The registration page's model: sets its button texts, checks all four fields, then passes
 * nickname, phone and password to the store.
 */
#include "RegisterViewModel.h"

#include "account/AccountForm.h"
#include "account/AuthStore.h"

namespace corvanta {

RegisterViewModel::RegisterViewModel(AuthStore& auth, Router& router, QObject* parent)
    : AuthFormModel(auth, router, {QStringLiteral("注册并登录"), QStringLiteral("注册中…")}, parent)
{
}

void RegisterViewModel::submit(
    const QString& nickname, const QString& phone, const QString& password, const QString& confirmation)
{
    const RegistrationForm form {
        nickname.toStdString(), phone.toStdString(), password.toStdString(), confirmation.toStdString()};
    // The confirmation is only checked against the rules and is never sent to the store.
    submitWith(registrationFormError(form), [store = &auth(), phone, password, nickname] {
        return store->registerAccount(phone, password, nickname);
    });
}

} // namespace corvanta
