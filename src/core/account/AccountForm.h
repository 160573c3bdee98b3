#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvanta {

/// What the login form holds when it is submitted (texts as typed, UTF-8).
struct LoginForm {
    std::string phone;
    std::string password;
};

/// What the registration form holds when it is submitted (texts as typed, UTF-8).
struct RegistrationForm {
    std::string nickname;
    std::string phone;
    std::string password;
    std::string confirmation;
};

inline constexpr std::size_t kNicknameMaxLength = 20;
inline constexpr std::size_t kPasswordMinLength = 6;

/// A mainland mobile number after trimming: 11 digits, "1", then 3 to 9.
bool isValidPhone(std::string_view phone);

/// The first rule the form breaks, as the message the page shows, or nullopt when it may be sent.
std::optional<std::string> loginFormError(const LoginForm& form);
/// Nickname length, phone, password length, confirmation, in that order.
std::optional<std::string> registrationFormError(const RegistrationForm& form);

/// Where a page goes after signing in: the `redirect` query value when it is a path of this application
/// ("/" but not "//", which would name another host), else "/mine".
std::string authRedirectTarget(const std::optional<std::string>& redirect);

/// The name an account is shown by: nickname, else the masked phone, else "科梵达用户".
std::string accountDisplayName(std::string_view nickname, std::string_view phoneMasked);

} // namespace corvanta
