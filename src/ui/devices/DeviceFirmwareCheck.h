#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <cstdint>

namespace corvanta {

class Delay;

/// The firmware dialog's demonstration update check: it sends nothing to the device and, after a short
/// pause, reports the firmware as current.
class DeviceFirmwareCheck : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by DeviceViewModel")
    Q_PROPERTY(bool checking READ checking NOTIFY changed)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
    Q_PROPERTY(QString resultText READ resultText NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds kCheckTime {500};

    /// `delay` must outlive the check.
    explicit DeviceFirmwareCheck(Delay& delay, QObject* parent = nullptr);

    [[nodiscard]] bool checking() const { return m_checking; }
    [[nodiscard]] QString buttonText() const
    {
        return m_checking ? QStringLiteral("检查中…") : QStringLiteral("检查更新");
    }
    [[nodiscard]] QString resultText() const { return m_resultText; }

    /// Ignored while a check runs.
    Q_INVOKABLE void check();
    /// Forgets the last result; a running check ends silently.
    void reset();

signals:
    void changed();

private:
    QCoro::Task<> run(std::uint64_t generation);

    Delay& m_delay;
    std::uint64_t m_generation = 0;
    bool m_checking = false;
    QString m_resultText;
};

} // namespace corvanta
