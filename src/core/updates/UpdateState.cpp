/*
 * Maps each update state to a fixed pair of a state word and a user-facing status label, and each
 * install permission to its word. Both texts of a state come from the one switch in textOf, so the
 * word and label cannot drift apart; updateStateValue and updateStateLabel each take one half.
 * Error and any value outside the enumerators end on the error pair, and Unsupported and
 * out-of-range permissions end on "unsupported".
 */
#include "updates/UpdateState.h"

namespace corvanta {

namespace {

struct StateText {
    std::string_view value;
    std::string_view label;
};

StateText textOf(UpdateState state)
{
    switch (state) {
    case UpdateState::Idle:
        return {"idle", "尚未检查"};
    case UpdateState::Checking:
        return {"checking", "正在检查更新…"};
    case UpdateState::UpToDate:
        return {"up-to-date", "已是最新版本"};
    case UpdateState::Available:
        return {"available", "发现新版本"};
    case UpdateState::Downloading:
        return {"downloading", "正在下载更新…"};
    case UpdateState::Downloaded:
        return {"downloaded", "更新已下载"};
    case UpdateState::WaitingInstall:
        return {"waiting-install", "等待安全时机安装"};
    case UpdateState::WaitingPermission:
        return {"waiting-permission", "等待允许安装更新"};
    case UpdateState::Installed:
        return {"installed", "安装已完成，重启后确认版本"};
    case UpdateState::Installing:
        return {"installing", "正在启动系统安装器…"};
    case UpdateState::Unsupported:
        return {"unsupported", "当前环境不支持在线更新"};
    // Breaking here lets the single return after the switch serve both Error and any value cast
    // into the enum from outside its enumerators.
    case UpdateState::Error:
        break;
    }
    return {"error", "更新操作失败"};
}

} // namespace

std::string_view updateStateValue(UpdateState state)
{
    return textOf(state).value;
}

std::string_view updateStateLabel(UpdateState state)
{
    return textOf(state).label;
}

std::string_view installPermissionValue(InstallPermission permission)
{
    switch (permission) {
    case InstallPermission::NotRequired:
        return "not-required";
    case InstallPermission::Granted:
        return "granted";
    case InstallPermission::Denied:
        return "denied";
    case InstallPermission::Unsupported:
        break;
    }
    return "unsupported";
}

} // namespace corvanta
