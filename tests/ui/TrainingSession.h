#pragma once

#include "AppHarness.h"
#include "TrainingViewModel.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>

// Driving a training session through the window in virtual time, shared by the training page's UI tests.
namespace corvanta::training_session {

using namespace std::chrono_literals;

// Long enough for a scan, the connection and the 50 Hz configuration of the virtual sensor.
constexpr std::chrono::milliseconds kConnectTime {6000};
// The demo wrist of the showroom: forward 28, backward 22, left 17, right 34 degrees.
constexpr DirectionalRange kWristRange {17, 34, 28, 22};
constexpr std::chrono::milliseconds kFrame {20};

inline TrainingViewModel& training(AppHarness& app)
{
    auto* page = app.find(QStringLiteral("trainingView"));
    EXPECT_NE(page, nullptr);
    return *qobject_cast<TrainingViewModel*>(page->property("model").value<QObject*>());
}

/// Moves virtual time on frame by frame, drawing each frame as the window would, so the game advances.
inline void play(AppHarness& app, std::chrono::milliseconds span)
{
    for (auto done = std::chrono::milliseconds {0}; done < span; done += kFrame) {
        app.advance(kFrame);
        [[maybe_unused]] const QImage frame = app.window().grabWindow();
    }
}

inline void confirmCentre(AppHarness& app)
{
    ASSERT_TRUE(app.isShown(QStringLiteral("centerGuide")));
    app.click(QStringLiteral("centerStartButton"));
    play(app, 1500ms);
}

/// Confirms the neutral pose and stops at the frame the page starts (or resumes) the game: the guide
/// holds the pose for a moment first.
inline void confirmUntilPlaying(AppHarness& app)
{
    ASSERT_TRUE(app.isShown(QStringLiteral("centerGuide")));
    app.click(QStringLiteral("centerStartButton"));
    for (int i = 0; i < 150 && training(app).pageState() != QStringLiteral("playing"); ++i)
        play(app, kFrame);
    ASSERT_EQ(training(app).pageState(), QStringLiteral("playing"));
}

/// About a minute of autoplayed play, until the game ends or the page leaves for the result.
inline void playToTheEnd(AppHarness& app)
{
    const auto onTrainingPage
        = [&app] { return app.services().router().path() != QStringLiteral("/result"); };
    for (int i = 0; i < 130 && onTrainingPage() && training(app).gameState() == QStringLiteral("playing");
         ++i)
        play(app, 1000ms);
}

} // namespace corvanta::training_session
