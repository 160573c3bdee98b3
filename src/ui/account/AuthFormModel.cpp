/*
 * Runs a login or registration submission. submitWith clears the store's error and stops at the
 * first rule the form breaks. Otherwise it marks the form busy and starts runSubmit as a detached
 * coroutine that awaits the page's request. The error box only follows the store's changed signal,
 * so it always shows what the store last recorded.
 */
#include "AuthFormModel.h"

#include "account/AccountForm.h"
#include "account/AuthStore.h"
#include "app/Router.h"
#include "sensor/DetachedTask.h"

#include <exception>
#include <utility>

namespace corvanta {

AuthFormModel::AuthFormModel(AuthStore& auth, Router& router, Texts texts, QObject* parent)
    : QObject(parent)
    , m_auth(auth)
    , m_router(router)
    , m_texts(std::move(texts))
{
    connect(&auth, &AuthStore::changed, this, &AuthFormModel::errorTextChanged);
}

QString AuthFormModel::errorText() const
{
    return m_auth.lastError();
}

void AuthFormModel::open(const QString& path)
{
    m_router.push(path);
}

void AuthFormModel::setSubmitting(bool submitting)
{
    if (m_submitting == submitting)
        return;
    m_submitting = submitting;
    emit submittingChanged();
}

void AuthFormModel::submitWith(const std::optional<std::string>& invalid, std::function<QCoro::Task<>()> send)
{
    // A second tap while a request runs is dropped, so two sign-ins never overlap.
    if (m_submitting)
        return;
    m_auth.setLastError({});
    if (invalid) {
        m_auth.setLastError(QString::fromStdString(*invalid));
        return;
    }
    const auto& route = m_router.current();
    std::optional<std::string> redirect;
    if (route.query.contains(QStringLiteral("redirect")))
        redirect = route.query.value(QStringLiteral("redirect")).toStdString();
    setSubmitting(true);
    startDetached(this, &AuthFormModel::runSubmit, std::move(send),
        QString::fromStdString(authRedirectTarget(redirect)), route.path);
}

QCoro::Task<> AuthFormModel::runSubmit(
    QPointer<AuthFormModel> self, std::function<QCoro::Task<>()> send, QString target, QString fromPath)
{
    // Only an exception derived from std::exception marks the attempt as failed.
    bool signedIn = true;
    try {
        co_await send();
    } catch (const std::exception&) {
        // The store has put the message into lastError, which the page shows.
        signedIn = false;
    }
    // The model can be destroyed while send is awaited, and the QPointer is then null, so nothing
    // of it may be touched.
    if (!self)
        co_return;
    self->setSubmitting(false);
    // A user who went elsewhere meanwhile stays where they went.
    if (signedIn && self->m_router.path() == fromPath)
        self->m_router.replace(target);
}

} // namespace corvanta
