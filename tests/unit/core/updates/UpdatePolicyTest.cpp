/*
 * Tests the UpdatePolicy and UpdateState helpers. Each value maps to a stored word and to a
 * user-facing label. Unknown policy text falls back to Prompt.
 */
#include "updates/UpdatePolicy.h"

#include "updates/ReleaseInfo.h"
#include "updates/UpdateState.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

TEST(UpdatePolicy, ValuesLabelsAndForeignTextsReadAsPrompt)
{
    // Each policy in kUpdatePolicies must survive a round trip through its stored word.
    for (const auto policy : kUpdatePolicies)
        EXPECT_EQ(parseUpdatePolicy(updatePolicyValue(policy)), policy);
    EXPECT_EQ(updatePolicyLabel(UpdatePolicy::Silent), "自动检查并下载");
    EXPECT_EQ(updatePolicyLabel(UpdatePolicy::Prompt), "提醒更新");
    EXPECT_EQ(updatePolicyLabel(UpdatePolicy::Manual), "手动检查");
    // Other spellings, an empty string, different case, quotes and trailing blanks all give
    // Prompt. A match must therefore be exact.
    for (const char* foreign : {"auto", "", "Silent", "\"silent\"", "manual "})
        EXPECT_EQ(parseUpdatePolicy(foreign), UpdatePolicy::Prompt) << foreign;
}

TEST(UpdateState, EveryStateHasItsWordAndLabel)
{
    struct Case {
        UpdateState state;
        const char* value;
        const char* label;
    };
    const Case cases[] = {
        {UpdateState::Idle, "idle", "尚未检查"},
        {UpdateState::Checking, "checking", "正在检查更新…"},
        {UpdateState::UpToDate, "up-to-date", "已是最新版本"},
        {UpdateState::Available, "available", "发现新版本"},
        {UpdateState::Downloading, "downloading", "正在下载更新…"},
        {UpdateState::Downloaded, "downloaded", "更新已下载"},
        {UpdateState::WaitingInstall, "waiting-install", "等待安全时机安装"},
        {UpdateState::WaitingPermission, "waiting-permission", "等待允许安装更新"},
        {UpdateState::Installed, "installed", "安装已完成，重启后确认版本"},
        {UpdateState::Installing, "installing", "正在启动系统安装器…"},
        {UpdateState::Unsupported, "unsupported", "当前环境不支持在线更新"},
        {UpdateState::Error, "error", "更新操作失败"},
    };
    // Every state in the table must map to its own word and its own label.
    for (const auto& c : cases) {
        EXPECT_EQ(updateStateValue(c.state), c.value);
        EXPECT_EQ(updateStateLabel(c.state), c.label);
    }
    // This test build is expected to be a staging build.
    EXPECT_TRUE(isStagingBuild());
}

} // namespace
} // namespace corvanta
