#pragma once

#include "SettingsHubModel.h"

#include <QMetaObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace corvanta {

/// View-model of the settings page's "声音" card: the games' volume and the mute switch, stored as soon
/// as they change and followed when the training toolbar's switch changes them.
class SoundSettingsModel : public corvanta::SettingsHubModel {
    Q_OBJECT
    QML_ELEMENT
    /// 0 to 100.
    Q_PROPERTY(int volume READ volume WRITE setVolume NOTIFY changed)
    Q_PROPERTY(QString volumeText READ volumeText NOTIFY changed)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY changed)
    Q_PROPERTY(bool available READ available NOTIFY changed)

public:
    explicit SoundSettingsModel(QObject* parent = nullptr);
    ~SoundSettingsModel() override;

    [[nodiscard]] int volume() const;
    void setVolume(int volume);
    [[nodiscard]] QString volumeText() const;
    [[nodiscard]] bool muted() const;
    void setMuted(bool muted);
    [[nodiscard]] bool available() const;

signals:
    void changed();

private:
    void attach() override;

    QMetaObject::Connection m_connection;
};

} // namespace corvanta
