#pragma once

// The training page's own states, as the page's QML reads them; shared by the files of TrainingViewModel.
namespace corvanta::training_page {

inline constexpr const char* kPageChecking = "checking-device";
inline constexpr const char* kPageDeviceRequired = "device-required";
inline constexpr const char* kPageCenterGuide = "center-guide";
inline constexpr const char* kPageReady = "ready";
inline constexpr const char* kPagePlaying = "playing";
inline constexpr const char* kPageRecalibrating = "recalibrating";

} // namespace corvanta::training_page
