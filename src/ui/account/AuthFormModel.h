#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <string>

namespace corvanta {

class AuthStore;
class Router;

/// What the login and registration pages share: the error box (the auth store's lastError), the busy
/// submit button, one submission at a time, and the way out after signing in (the `redirect` query value
/// when it is a path of this application, else "/mine"), which replaces the page in the history.
class AuthFormModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Provided by the application")
    Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)
    Q_PROPERTY(QString submitText READ submitText NOTIFY submittingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

public:
    struct Texts {
        QString submit;
        QString submitting;
    };

    AuthFormModel(AuthStore& auth, Router& router, Texts texts, QObject* parent = nullptr);

    [[nodiscard]] bool submitting() const { return m_submitting; }
    [[nodiscard]] QString submitText() const { return m_submitting ? m_texts.submitting : m_texts.submit; }
    [[nodiscard]] QString errorText() const;

    /// Opens a linked page ("立即注册", the guest link).
    Q_INVOKABLE void open(const QString& path);

signals:
    void submittingChanged();
    void errorTextChanged();

protected:
    /// Clears the error, shows `invalid` when the form breaks a rule, otherwise runs `send` and leaves the
    /// page when it succeeds. Ignored while a submission runs.
    void submitWith(const std::optional<std::string>& invalid, std::function<QCoro::Task<>()> send);

    [[nodiscard]] AuthStore& auth() const { return m_auth; }

private:
    QCoro::Task<> runSubmit(
        QPointer<AuthFormModel> self, std::function<QCoro::Task<>()> send, QString target, QString fromPath);
    void setSubmitting(bool submitting);

    AuthStore& m_auth;
    Router& m_router;
    Texts m_texts;
    bool m_submitting = false;
};

} // namespace corvanta
