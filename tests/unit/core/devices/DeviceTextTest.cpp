/*
 * Checks the text helpers behind device names and addresses: trimming of ASCII and wide spaces,
 * shortening of long addresses around an ellipsis, and counting of characters rather than bytes.
 */
#include "devices/DeviceText.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

TEST(DeviceText, TrimsAsciiAndUnicodeSpaceOnly)
{
    // Only the outer spaces are trimmed, so the ASCII space between the two words stays. The next
    // line shows that U+3000 and U+00A0 count as spaces too.
    EXPECT_EQ(trimText("  客厅 训练仪\t"), "客厅 训练仪");
    EXPECT_EQ(trimText("　\u00a0书房\u3000"), "书房");
    EXPECT_EQ(trimText(" \n "), "");
    EXPECT_EQ(trimText(""), "");
    // Broken UTF-8 stays as it is instead of being cut mid-sequence.
    EXPECT_EQ(trimText(" \xe5\xae "), "\xe5\xae");
}

TEST(DeviceText, ShortAddressKeepsTwentyCharactersAndShortensLongerOnes)
{
    struct Case {
        const char* address;
        const char* expected;
    };
    // Addresses up to twenty characters pass through unchanged. Longer ones keep eight characters
    // on each side of an ellipsis, counted as characters and not bytes, as the Chinese case shows.
    const Case cases[] = {
        {"C4:7F:51:A1:B2:01", "C4:7F:51:A1:B2:01"},
        {"12345678901234567890", "12345678901234567890"},
        {"123456789012345678901", "12345678…45678901"},
        {"0123456789abcdefghij0123456789", "01234567…23456789"},
        {"设备设备设备设备设备设备设备设备设备设备设备", "设备设备设备设备…设备设备设备设备"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortDeviceAddress(c.address), c.expected) << c.address;
    // The two CJK characters take three UTF-8 bytes each, so this 7-byte string counts as 3.
    EXPECT_EQ(characterCount("设备A"), 3U);
}

} // namespace
} // namespace corvanta
