/*
 * Plays sound cues through Qt Multimedia, with one QSoundEffect per cue in an array indexed by the
 * cue's value. prepare() asks once whether there is an audio output. If there is, it creates every
 * effect with its qrc source and relays each effect's start as started(). play() calls prepare()
 * itself, so the first play can do the loading. Without an output the array stays null, and play()
 * and stop() do nothing.
 */
#include "sound/QtSoundSink.h"

#include <QAudioDevice>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>
#include <cstddef>

namespace corvanta {

namespace {

Q_LOGGING_CATEGORY(lcSound, "corvanta.services.sound")

} // namespace

QtSoundSink::QtSoundSink(QObject* parent)
    : QObject(parent)
{
}

QtSoundSink::~QtSoundSink() = default;

void QtSoundSink::prepare()
{
    // The output is asked for only once. A later prepare(), including the one inside play(),
    // returns here whether or not effects were made.
    if (m_hasOutput)
        return;
    m_hasOutput = !QMediaDevices::audioOutputs().isEmpty();
    if (!*m_hasOutput) {
        qCInfo(lcSound) << "[sound] no audio output; the games stay silent";
        return;
    }
    for (const auto cue : kAllSoundCues) {
        auto* effect = new QSoundEffect(this);
        effect->setSource(QUrl(QStringLiteral("qrc:/sounds/%1.wav")
                                   .arg(QString::fromLatin1(soundCueName(cue).data(),
                                       static_cast<qsizetype>(soundCueName(cue).size())))));
        // Each effect is owned by this object through its QObject parent and is deleted with it.
        // The array only indexes the effects.
        m_effects[static_cast<std::size_t>(cue)] = effect;
        // playingChanged fires both when playing starts and when it stops. Only the change to
        // playing emits started.
        connect(effect, &QSoundEffect::playingChanged, this, [this, effect, cue] {
            if (effect->isPlaying())
                emit started(cue);
        });
    }
}

bool QtSoundSink::ready() const
{
    // False while any slot is null. That means false before prepare() and for good without an
    // output; a cue still loading also counts as not ready.
    return std::all_of(m_effects.begin(), m_effects.end(), [](const QSoundEffect* effect) {
        return effect != nullptr && effect->status() == QSoundEffect::Ready;
    });
}

void QtSoundSink::play(SoundCue cue, double volume)
{
    prepare();
    auto* effect = m_effects[static_cast<std::size_t>(cue)];
    // A volume of zero or below skips the call, so no effect is started silently.
    if (effect == nullptr || volume <= 0.0)
        return;
    effect->setVolume(static_cast<float>(volume));
    effect->play();
}

void QtSoundSink::stop()
{
    for (auto* effect : m_effects) {
        if (effect != nullptr)
            effect->stop();
    }
}

} // namespace corvanta
