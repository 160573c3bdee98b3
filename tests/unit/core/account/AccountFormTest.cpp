/*
 * Tests the account form rules: phone validation, the login and registration error messages in the
 * order they are checked, the redirect target after signing in, the display name fallback and the
 * footer text. Each rule runs through a table of inputs with expected results. A failure prints
 * the input that broke it.
 */
#include "account/AccountForm.h"

#include "account/MineFooter.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

struct PhoneCase {
    const char* phone;
    bool valid;
};

TEST(AccountFormTest, PhoneRule)
{
    // In these rows a valid number has 11 ASCII digits and starts with 13 or 19, while 12 and 10
    // fail. Spaces at either edge are trimmed, including the ideographic space U+3000. Inner
    // spaces and full-width digits are refused.
    const PhoneCase cases[] = {
        {"13800138000", true},
        {"19912345678", true},
        {"  13800138000 ", true},
        {"\u300013800138000", true},
        {"12800138000", false},
        {"10800138000", false},
        {"23800138000", false},
        {"1380013800", false},
        {"138001380000", false},
        {"1380013800a", false},
        {"138 0013 8000", false},
        {"１３８００１３８０００", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidPhone(c.phone), c.valid) << c.phone;
}

TEST(AccountFormTest, LoginChecksPhoneThenPassword)
{
    // The phone is trimmed and checked first. The password only has to be non-empty, so a single
    // space passes.
    EXPECT_EQ(loginFormError({"12800138000", ""}), "请输入正确的手机号");
    EXPECT_EQ(loginFormError({" 13800138000 ", ""}), "请输入密码");
    EXPECT_EQ(loginFormError({"13800138000", " "}), std::nullopt);
}

TEST(AccountFormTest, RegistrationRulesInOrder)
{
    // Lengths count characters, not bytes. Twenty copies of a three-byte UTF-8 character pass the
    // 20-character nickname limit, and the six-character Chinese password meets the six-character
    // minimum.
    const std::string nickname21(21, 'a');
    const std::string chinese20 = [] {
        std::string text;
        for (int i = 0; i < 20; ++i)
            text += "练";
        return text;
    }();
    struct Case {
        RegistrationForm form;
        std::optional<std::string> error;
    };
    // The second row shows the nickname is trimmed before its length check: 20 letters padded with
    // spaces pass, and the phone rule fails next. An empty nickname is allowed.
    const Case cases[] = {
        // Every rule broken at once: the nickname is reported first.
        {{nickname21, "123", "1", "2"}, "昵称最长 20 个字符"},
        {{"  " + std::string(20, 'a') + "  ", "123", "1", "2"}, "请输入正确的手机号"},
        {{chinese20, "13800138000", "12345", "12345"}, "密码至少 6 位"},
        // The password is not trimmed: six characters including spaces are enough.
        {{"", "13800138000", "  12  ", "  12  "}, std::nullopt},
        {{"", "13800138000", "密码密码密码", "密码密码密码"}, std::nullopt},
        {{"", "13800138000", "123456", "1234567"}, "两次输入的密码不一致"},
        {{"小科", "13800138000", "123456", "123456"}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(registrationFormError(c.form), c.error) << c.form.nickname << " / " << c.form.password;
}

TEST(AccountFormTest, RedirectTarget)
{
    struct Case {
        std::optional<std::string> redirect;
        const char* target;
    };
    // Only a path that starts with a single slash is kept. A double slash, a full URL, a relative
    // path, empty text or no value all fall back to /mine.
    const Case cases[] = {
        {"/games", "/games"},
        {"/mine/history?x=1", "/mine/history?x=1"},
        {"//evil.example/mine", "/mine"},
        {"https://evil.example", "/mine"},
        {"games", "/mine"},
        {"", "/mine"},
        {std::nullopt, "/mine"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(authRedirectTarget(c.redirect), c.target) << c.redirect.value_or("<none>");
}

TEST(AccountFormTest, DisplayNameFallsBackFromNicknameToMaskedPhone)
{
    EXPECT_EQ(accountDisplayName("小科", "138****8000"), "小科");
    EXPECT_EQ(accountDisplayName("", "138****8000"), "138****8000");
    EXPECT_EQ(accountDisplayName("", ""), "科梵达用户");
}

TEST(AccountFormTest, FooterNamesTheStagingBuild)
{
    // The staging channel adds an internal-build label, while the stable channel shows only the
    // name and version.
    EXPECT_EQ(mineFooterText("0.1.3", "staging"), "科梵达 Corvanta · 0.1.3 · 内部验证版");
    EXPECT_EQ(mineFooterText("0.2", "stable"), "科梵达 Corvanta · 0.2");
}

} // namespace
} // namespace corvanta
