#pragma once

#include "CalibrationHubModel.h"

#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace corvanta {

/// View-model of the measurement page at "/calibration": first the centre step, then the range step;
/// saves the measured range into the motion profile and leaves for the target of the route's `source`
/// and `return` queries. Holds the install blocker "rom-calibration" for as long as it exists.
class RomCalibrationViewModel : public corvanta::CalibrationHubModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString step READ step NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    Q_PROPERTY(bool panelCreated READ panelCreated NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    static constexpr const char* kEyebrow = "个人活动范围";
    static constexpr const char* kSettingsTarget = "/mine/settings";
    static constexpr const char* kSetupTarget = "/games";

    explicit RomCalibrationViewModel(QObject* parent = nullptr);
    ~RomCalibrationViewModel() override;

    /// Where the page goes after saving or cancelling: `returnPath` when it is a path of this
    /// application (starts with one "/"), else the settings page for source "settings", else the game
    /// list.
    [[nodiscard]] static QString targetFor(const QString& source, const QString& returnPath);

    /// "center" or "range".
    [[nodiscard]] QString step() const
    {
        return m_rangeStep ? QStringLiteral("range") : QStringLiteral("center");
    }
    [[nodiscard]] QString heading() const;
    /// True from the first switch to the range step on: the panel then stays alive.
    [[nodiscard]] bool panelCreated() const { return m_panelCreated; }
    [[nodiscard]] QString error() const { return m_error; }

    /// The centre guide completed.
    Q_INVOKABLE void centerConfirmed();
    /// The panel asks for the centre again.
    Q_INVOKABLE void centerRequired();
    /// The panel completed: saves the range and leaves.
    Q_INVOKABLE void save(const QVariantMap& range);
    /// The panel was cancelled: leaves without saving.
    Q_INVOKABLE void leave();

signals:
    void changed();

private:
    void attach() override;
    [[nodiscard]] QString target() const;

    bool m_rangeStep = false;
    bool m_panelCreated = false;
    QString m_error;
    std::function<void()> m_releaseBlocker;
};

} // namespace corvanta
