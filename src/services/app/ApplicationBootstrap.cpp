/*
 * Runs the awaited start-up steps once, in order, then starts the detached ones, and records a
 * single Succeeded or Failed outcome that callers wait for through settled or whenSettled(). The
 * first step that throws ends the sequence, and its message becomes the outcome's error.
 */
#include "app/ApplicationBootstrap.h"

#include <QLoggingCategory>
#include <QPointer>

#include <exception>
#include <utility>

namespace corvanta {

Q_LOGGING_CATEGORY(lcBootstrap, "corvanta.services.app.bootstrap")

ApplicationBootstrap::ApplicationBootstrap(QObject* parent)
    : QObject(parent)
{
}

void ApplicationBootstrap::addStep(const QString& name, Step step)
{
    m_steps.push_back({name, std::move(step)});
}

void ApplicationBootstrap::addDetachedStep(const QString& name, std::function<void()> step)
{
    m_detachedSteps.push_back({name, std::move(step)});
}

void ApplicationBootstrap::bootstrapApplication()
{
    if (m_state != State::NotStarted)
        return;
    m_state = State::Running;
    // The callback is empty because finish(), called from run(), reports the outcome.
    QCoro::connect(run(), this, [] {});
}

QCoro::Task<> ApplicationBootstrap::run()
{
    QPointer<ApplicationBootstrap> self(this);
    // Copied so that a step registered while the sequence runs cannot invalidate the iteration.
    const auto steps = m_steps;
    for (const auto& step : steps) {
        QString failure;
        bool failed = false;
        try {
            co_await step.run();
        } catch (const std::exception& error) {
            failed = true;
            failure = QString::fromUtf8(error.what());
        } catch (...) {
            failed = true;
        }
        // A step may outlive this object; after such a step nothing more is touched.
        if (!self)
            co_return;
        if (failed) {
            // A non-standard exception, or one with an empty what(), gets kUnknownFailure as its
            // message.
            if (failure.isEmpty())
                failure = QString::fromUtf8(kUnknownFailure);
            qCWarning(lcBootstrap).noquote() << "[app] start-up step" << step.name << "failed:" << failure;
            finish(State::Failed, failure);
            co_return;
        }
    }
    // An exception from a detached step is only logged; the outcome stays Succeeded.
    for (const auto& step : m_detachedSteps) {
        try {
            step.run();
        } catch (const std::exception& error) {
            // The detached step reports its own progress and failures through its service.
            qCWarning(lcBootstrap).noquote()
                << "[app] start-up step" << step.name << "failed:" << error.what();
        }
    }
    finish(State::Succeeded, {});
}

void ApplicationBootstrap::finish(State state, const QString& errorMessage)
{
    m_state = state;
    m_errorMessage = errorMessage;
    emit settled();
}

void ApplicationBootstrap::whenSettled(QObject* context, std::function<void()> callback)
{
    if (isSettled()) {
        callback();
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &ApplicationBootstrap::settled, context, [connection, callback] {
        QObject::disconnect(*connection);
        callback();
    });
}

} // namespace corvanta
