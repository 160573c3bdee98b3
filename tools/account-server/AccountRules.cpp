/*
 * Validation helpers for account input that return a user-facing message when a value is refused
 * and nothing when it passes, plus the phone masking used in answers; AccountApi's require() turns
 * any message into a 400.
 */
#include "AccountRules.h"

#include <algorithm>

namespace corvanta::account::AccountRules {

std::optional<QString> checkPhone(const QString& phone)
{
    const bool digits = std::all_of(
        phone.begin(), phone.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    // Accepts exactly 11 ASCII digits starting with 1 and a second digit of 3 or more: 13812345678
    // passes, 12812345678 fails.
    if (phone.size() != 11 || !digits || phone.at(0) != QLatin1Char('1') || phone.at(1) < QLatin1Char('3'))
        return QStringLiteral("请输入正确的手机号");
    return std::nullopt;
}

std::optional<QString> checkNewPassword(const QString& password)
{
    // Lengths are QString sizes in UTF-16 code units, so a character outside the Basic
    // Multilingual Plane counts as two.
    if (password.size() < kMinPasswordLength)
        return QStringLiteral("密码至少 6 位");
    if (password.size() > kMaxPasswordLength)
        return QStringLiteral("密码最长 64 位");
    return std::nullopt;
}

std::optional<QString> checkLoginPassword(const QString& password)
{
    // Login only requires a non-empty password; the length limits apply only at registration.
    if (password.isEmpty())
        return QStringLiteral("请输入密码");
    return std::nullopt;
}

std::optional<QString> checkNickname(const QString& nickname)
{
    if (nickname.size() > kMaxNicknameLength)
        return QStringLiteral("昵称最长 20 个字符");
    // Nicknames are shown in the pages and stored as text in either database: no control characters.
    const bool printable = std::none_of(
        nickname.begin(), nickname.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (!printable)
        return QStringLiteral("昵称不能包含控制字符");
    return std::nullopt;
}

QString maskPhone(const QString& phone)
{
    // 13812345678 becomes 138****5678; a value shorter than seven characters is hidden entirely.
    if (phone.size() < 7)
        return QStringLiteral("****");
    return phone.left(3) + QStringLiteral("****") + phone.right(4);
}

} // namespace corvanta::account::AccountRules
