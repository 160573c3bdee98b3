#pragma once

#include <QString>

#include <optional>

/// The input rules of the account pages, applied again here: the service never trusts its client.
/// Each check answers the message the pages show, or nothing when the value passes.
namespace corvanta::account::AccountRules {

constexpr qsizetype kMinPasswordLength = 6;
constexpr qsizetype kMaxPasswordLength = 64;
constexpr qsizetype kMaxNicknameLength = 20;

/// `phone` already trimmed: 11 digits, "1" then 3-9.
std::optional<QString> checkPhone(const QString& phone);
std::optional<QString> checkNewPassword(const QString& password);
std::optional<QString> checkLoginPassword(const QString& password);
/// `nickname` already trimmed; lengths count UTF-16 units, as the pages' input limits do.
std::optional<QString> checkNickname(const QString& nickname);

/// "138****5678": the first three and the last four digits.
QString maskPhone(const QString& phone);

} // namespace corvanta::account::AccountRules
