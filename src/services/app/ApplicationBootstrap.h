#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace corvanta {

/// The one-time start-up sequence of the interface. It runs once; every caller shares its single
/// outcome, so a failure is final for this run and navigation stays blocked on it.
class ApplicationBootstrap : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool settled READ isSettled NOTIFY settled)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY settled)

public:
    enum class State { NotStarted, Running, Succeeded, Failed };
    using Step = std::function<QCoro::Task<>()>;

    static constexpr const char* kUnknownFailure = "应用启动失败。";

    explicit ApplicationBootstrap(QObject* parent = nullptr);

    /// Steps run in the order added, each awaited before the next. A step fails by throwing; the
    /// exception's message becomes the outcome's message.
    void addStep(const QString& name, Step step);
    /// Started after the awaited steps and deliberately not awaited (the start-up connect of the sensor
    /// must not hold the interface back while the sensor is searched for).
    void addDetachedStep(const QString& name, std::function<void()> step);

    /// Starts the sequence on the first call; later calls change nothing.
    void bootstrapApplication();

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] bool isSettled() const { return m_state == State::Succeeded || m_state == State::Failed; }
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }

    /// Calls `callback` once the sequence has settled (at once when it already has), unless `context`
    /// is destroyed first.
    void whenSettled(QObject* context, std::function<void()> callback);

signals:
    void settled();

private:
    QCoro::Task<> run();
    void finish(State state, const QString& errorMessage);

    struct NamedStep {
        QString name;
        Step run;
    };
    struct DetachedStep {
        QString name;
        std::function<void()> run;
    };

    std::vector<NamedStep> m_steps;
    std::vector<DetachedStep> m_detachedSteps;
    State m_state = State::NotStarted;
    QString m_errorMessage;
};

} // namespace corvanta
