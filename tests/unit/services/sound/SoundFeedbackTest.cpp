#include "sound/SoundFeedback.h"

#include "RecordingSoundSink.h"
#include "ScriptedActivity.h"
#include "sound/CueSynth.h"
#include "sound/QtSoundSink.h"
#include "storage/KeyValueStore.h"
#include "time/VirtualTime.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using testing::ScriptedActivity;
using State = SessionState;
using Call = RecordingSoundSink::Call;

class SoundFeedbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_store.emplace(m_dir.path());
        makeFeedback();
    }

    void makeFeedback()
    {
        m_feedback.reset();
        m_feedback.emplace(m_sink, SoundSettingsRepository(*m_store), m_time, m_activity);
    }

    QTemporaryDir m_dir;
    std::optional<KeyValueStore> m_store;
    VirtualTime m_time;
    ScriptedActivity m_activity;
    RecordingSoundSink m_sink;
    std::optional<SoundFeedback> m_feedback;
};

TEST_F(SoundFeedbackTest, ASessionSoundsItsCountdownEventsAndEndAtTheStoredVolume)
{
    m_feedback->beginSession();
    m_feedback->onStateChange(State::Idle, State::Countdown);
    for (const double remaining : {3000.0, 2500.0, 2000.0, 1000.0})
        m_feedback->onCountdown(remaining);
    m_feedback->onStateChange(State::Countdown, State::Playing);
    m_feedback->onEvent("coin-spawn");
    m_feedback->onEvent("coin-collected");
    m_feedback->onEvent("coin-collected");
    m_time.advance(500ms);
    m_feedback->onEvent("coin-collected");
    m_feedback->onEvent("obstacle-hit");
    m_feedback->onStateChange(State::Playing, State::Completed);

    EXPECT_EQ(m_sink.cues(),
        (std::vector {SoundCue::CountdownTick, SoundCue::CountdownTick, SoundCue::CountdownTick,
            SoundCue::CountdownGo, SoundCue::Coin, SoundCue::Coin, SoundCue::Collision, SoundCue::Complete}));
    EXPECT_EQ(m_sink.calls.front(), Call::Prepare) << "the sounds are loaded before the first cue";
    for (const auto& played : m_sink.played)
        EXPECT_DOUBLE_EQ(played.volume, SoundSettings::kDefaultVolume);
}

TEST_F(SoundFeedbackTest, SilentWhileMutedOrInTheBackgroundAndCutOffOnPause)
{
    m_feedback->beginSession();
    m_feedback->setMuted(true);
    m_feedback->onEvent("coin-collected");
    EXPECT_TRUE(m_sink.played.empty());
    m_feedback->setMuted(false);

    m_activity.set(false);
    EXPECT_EQ(m_sink.calls.back(), Call::Stop) << "going to the background cuts off what still sounds";
    m_feedback->onEvent("target-success");
    EXPECT_TRUE(m_sink.played.empty());
    m_activity.set(true);
    m_feedback->onEvent("target-success");
    EXPECT_EQ(m_sink.cues(), std::vector {SoundCue::TargetReached});

    m_sink.calls.clear();
    m_feedback->onStateChange(State::Playing, State::Paused);
    EXPECT_EQ(m_sink.calls, (std::vector {Call::Stop, Call::Play}));
    EXPECT_EQ(m_sink.cues().back(), SoundCue::Pause);
    m_sink.calls.clear();
    m_feedback->endSession();
    EXPECT_EQ(m_sink.calls, std::vector {Call::Stop});

    m_feedback->setVolume(0.0);
    m_feedback->onEvent("obstacle-hit");
    EXPECT_EQ(m_sink.cues().back(), SoundCue::Pause) << "volume 0 plays nothing";
}

TEST_F(SoundFeedbackTest, SettingsAreStoredAndReadBackWithFallbacksForAnythingElse)
{
    m_feedback->setVolume(0.35);
    m_feedback->setMuted(true);
    makeFeedback();
    EXPECT_EQ(m_feedback->settings(), (SoundSettings {0.35, true}));
    m_feedback->setVolume(7.0);
    EXPECT_DOUBLE_EQ(m_feedback->settings().volume, 1.0);

    const struct {
        const char* stored;
        SoundSettings expected;
    } cases[] = {
        {"not json", {}},
        {"[1, 2]", {}},
        {R"({"volume": "loud", "muted": 1})", {}},
        {R"({"volume": -3, "muted": true})", {0.0, true}},
        {R"({"volume": 0.5})", {0.5, false}},
        {R"({"volume": 1e999})", {}},
    };
    for (const auto& entry : cases) {
        m_store->set(
            QString::fromLatin1(SoundSettingsRepository::kStorageKey), QString::fromUtf8(entry.stored));
        EXPECT_EQ(SoundSettingsRepository(*m_store).load(), entry.expected) << entry.stored;
    }
}

TEST(SoundCueResources, EveryCueIsBuiltIntoTheApplication)
{
    for (const auto cue : kAllSoundCues) {
        const auto name
            = QString::fromLatin1(soundCueName(cue).data(), static_cast<qsizetype>(soundCueName(cue).size()));
        QFile file(QStringLiteral(":/sounds/%1.wav").arg(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(file.readAll().toStdString(), encodeWav(synthesizeCue(cue), kCueSampleRate))
            << name.toStdString();
    }
}

// A server or an offscreen machine has no audio output: the sink stays silent and says nothing.
TEST(QtSoundSinkWithoutAudio, PlaysNothingAndFailsNothing)
{
    qputenv("PULSE_SERVER", "unix:/nonexistent/corvanta-no-audio");
    QtSoundSink sink;
    sink.prepare();
    ASSERT_EQ(sink.hasOutput(), std::optional<bool>(false));
    for (const auto cue : kAllSoundCues)
        sink.play(cue, 1.0);
    sink.stop();
    EXPECT_FALSE(sink.ready());
}

} // namespace
} // namespace corvanta
