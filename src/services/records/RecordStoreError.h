#pragma once

#include <QString>

#include <stdexcept>
#include <variant>

namespace corvanta {

/// A failed record store operation; the message is the text the user is shown.
class RecordStoreError : public std::runtime_error {
public:
    explicit RecordStoreError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    [[nodiscard]] const QString& message() const { return m_message; }

private:
    QString m_message;
};

/// What a database job hands back across threads: its value or the failure's message.
struct RecordFailure {
    QString message;
};
/// The value of an operation that yields nothing but success.
struct RecordDone { };
template <typename T> using RecordOutcome = std::variant<T, RecordFailure>;

/// The value of an outcome, or the failure thrown as RecordStoreError.
template <typename T> T valueOrThrow(RecordOutcome<T> outcome)
{
    if (auto* failure = std::get_if<RecordFailure>(&outcome))
        throw RecordStoreError(failure->message);
    return std::move(std::get<T>(outcome));
}

namespace record_messages {
inline constexpr const char* kUnsupported = "当前环境不支持 IndexedDB，无法保存训练历史。";
inline constexpr const char* kOpenFailed = "无法打开训练历史数据库。";
inline constexpr const char* kReadFailed = "数据库操作失败。";
inline constexpr const char* kWriteFailed = "数据库写入失败。";
inline constexpr const char* kTransactionFailed = "数据库事务失败。";
inline constexpr const char* kTransactionAborted = "数据库事务已取消。";
} // namespace record_messages

} // namespace corvanta
