/*
 * Maps the hub's optional sound feedback onto the sound card. Volume is shown as a whole percent
 * and written back as a fraction, and the feedback's settingsChanged is forwarded as this model's
 * changed.
 */
#include "SoundSettingsModel.h"

#include "sound/SoundFeedback.h"

#include <cmath>

namespace corvanta {

SoundSettingsModel::SoundSettingsModel(QObject* parent)
    : SettingsHubModel(parent)
{
}

SoundSettingsModel::~SoundSettingsModel()
{
    disconnect(m_connection);
}

void SoundSettingsModel::attach()
{
    if (auto* sound = hub()->sound())
        m_connection = connect(sound, &SoundFeedback::settingsChanged, this, &SoundSettingsModel::changed);
    emit changed();
}

bool SoundSettingsModel::available() const
{
    return isAttached() && hub()->sound() != nullptr;
}

int SoundSettingsModel::volume() const
{
    // A stored 0.675 becomes 67.5 and lround gives 68; without sound feedback the default volume
    // is shown the same way.
    return available() ? static_cast<int>(std::lround(hub()->sound()->settings().volume * 100.0))
                       : static_cast<int>(std::lround(SoundSettings::kDefaultVolume * 100.0));
}

void SoundSettingsModel::setVolume(int volume)
{
    // Nothing is emitted here; the shown value follows only through the connection made in attach.
    if (available())
        hub()->sound()->setVolume(volume / 100.0);
}

QString SoundSettingsModel::volumeText() const
{
    return QStringLiteral("%1%").arg(volume());
}

bool SoundSettingsModel::muted() const
{
    return available() && hub()->sound()->settings().muted;
}

void SoundSettingsModel::setMuted(bool muted)
{
    if (available())
        hub()->sound()->setMuted(muted);
}

} // namespace corvanta
