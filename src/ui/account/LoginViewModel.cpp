/*
 * The login page's model: sets its button texts and passes the phone and password to the shared
 * submission flow.
 */
#include "LoginViewModel.h"

#include "account/AccountForm.h"
#include "account/AuthStore.h"

namespace corvanta {

LoginViewModel::LoginViewModel(AuthStore& auth, Router& router, QObject* parent)
    : AuthFormModel(auth, router, {QStringLiteral("登 录"), QStringLiteral("登录中…")}, parent)
{
}

void LoginViewModel::submit(const QString& phone, const QString& password)
{
    // The lambda copies phone and password, so the deferred login still has them after submit
    // returns.
    submitWith(loginFormError({phone.toStdString(), password.toStdString()}),
        [store = &auth(), phone, password] { return store->login(phone, password); });
}

} // namespace corvanta
