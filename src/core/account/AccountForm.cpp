/*
 * Checks login and registration forms in a fixed order, returning the first failing rule's message
 * or nullopt. Also picks a redirect target and a display name.
 */
#include "account/AccountForm.h"

#include "devices/DeviceText.h"

#include <algorithm>

namespace corvanta {

bool isValidPhone(std::string_view phone)
{
    const auto text = trimText(phone);
    constexpr std::size_t kDigits = 11;
    // After trimming, a phone must have exactly 11 characters, start with 1 and have 3 to 9
    // second. 13812345678 passes, while 12812345678 fails on its second digit.
    if (text.size() != kDigits || text[0] != '1' || text[1] < '3' || text[1] > '9')
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::string> loginFormError(const LoginForm& form)
{
    if (!isValidPhone(form.phone))
        return "请输入正确的手机号";
    if (form.password.empty())
        return "请输入密码";
    return std::nullopt;
}

std::optional<std::string> registrationFormError(const RegistrationForm& form)
{
    if (characterCount(trimText(form.nickname)) > kNicknameMaxLength)
        return "昵称最长 20 个字符";
    if (!isValidPhone(form.phone))
        return "请输入正确的手机号";
    if (characterCount(form.password) < kPasswordMinLength)
        return "密码至少 6 位";
    // This is checked after the length rule, so a short password reports its length even when the
    // confirmation also differs.
    if (form.confirmation != form.password)
        return "两次输入的密码不一致";
    return std::nullopt;
}

std::string authRedirectTarget(const std::optional<std::string>& redirect)
{
    // Only a path starting with a single slash is followed, since a leading // would name another
    // host. An absent or any other value goes to /mine.
    if (redirect && redirect->starts_with('/') && !redirect->starts_with("//"))
        return *redirect;
    return "/mine";
}

std::string accountDisplayName(std::string_view nickname, std::string_view phoneMasked)
{
    if (!nickname.empty())
        return std::string(nickname);
    if (!phoneMasked.empty())
        return std::string(phoneMasked);
    return "科梵达用户";
}

} // namespace corvanta
