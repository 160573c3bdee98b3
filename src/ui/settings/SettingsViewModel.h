#pragma once

#include "SettingsHubModel.h"
#include "settings/SettingsFormat.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace corvanta {

/// View-model of the settings page ("/mine/settings"): the range card from the motion profile as it was
/// when the page opened (a page opened after a measurement shows the new values) and the ways on.
class SettingsViewModel : public corvanta::SettingsHubModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool measured READ measured NOTIFY changed)
    Q_PROPERTY(QString measuredLine READ measuredLine NOTIFY changed)
    Q_PROPERTY(QString activeLine READ activeLine NOTIFY changed)
    Q_PROPERTY(QString ratioLine READ ratioLine NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(QString measureButtonText READ measureButtonText NOTIFY changed)
    /// The opt-in adaptive difficulty of target reach and trajectory follow; off unless switched on.
    Q_PROPERTY(bool adaptiveDifficulty READ adaptiveDifficulty WRITE setAdaptiveDifficulty NOTIFY changed)

public:
    static constexpr const char* kMeasurePath = "/calibration?source=settings";
    static constexpr const char* kDiagnosticsPath = "/mine/settings/debug";

    explicit SettingsViewModel(QObject* parent = nullptr);

    [[nodiscard]] bool measured() const { return m_text.measured; }
    [[nodiscard]] QString measuredLine() const { return QString::fromStdString(m_text.measuredLine); }
    [[nodiscard]] QString activeLine() const { return QString::fromStdString(m_text.activeLine); }
    [[nodiscard]] QString ratioLine() const { return QString::fromStdString(m_text.ratioLine); }
    [[nodiscard]] QString note() const { return QString::fromStdString(m_text.note); }
    [[nodiscard]] QString measureButtonText() const { return QString::fromStdString(m_text.buttonText); }

    [[nodiscard]] bool adaptiveDifficulty() const;
    void setAdaptiveDifficulty(bool enabled);

    Q_INVOKABLE void measure() const;
    Q_INVOKABLE void openDiagnostics() const;

signals:
    void changed();

private:
    void attach() override;

    RangeCardText m_text;
};

} // namespace corvanta
