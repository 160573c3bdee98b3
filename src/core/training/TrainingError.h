#pragma once

#include <stdexcept>
#include <string>

namespace corvanta {

/// A refusal or failure whose message is the user-facing text, shown unchanged by the pages.
class TrainingError : public std::runtime_error {
public:
    explicit TrainingError(const std::string& message)
        : std::runtime_error(message)
    {
    }
};

namespace training_messages {
inline constexpr const char* kStartNotConnected = "开始训练前必须连接 QM-RT57";
inline constexpr const char* kStartNotCalibrated = "开始训练前必须完成中心校准";
inline constexpr const char* kResumeNotConnected = "传感器未连接，无法继续训练";
inline constexpr const char* kResumeNotCalibrated = "请重新完成中心校准后继续训练";
inline constexpr const char* kDuplicateGameId = "训练游戏 ID 重复：";
} // namespace training_messages

} // namespace corvanta
