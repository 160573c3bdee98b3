import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Devices
import Corvanta.Controls

// Steps to try when the device will not connect.
AppDialog {
    id: dialog

    required property var entry

    objectName: "deviceSelfCheckDialog"
    eyebrow: "Device"
    heading: "故障自检"
    z: Theme.zDeviceDialog

    Label {
        objectName: "selfCheckIntro"
        text: dialog.entry.intro || ""
        color: Theme.ink
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    NumberedSteps {
        items: [
            { title: "检查电量", detail: "在设备首页查看电量显示，电量低于 20% 时请先给设备充电。" },
            { title: "靠近设备", detail: "让设备与本机保持在 1 米以内，中间避免金属物体或墙体遮挡。" },
            { title: "重启蓝牙", detail: "关闭再开启本机蓝牙，然后重新连接设备。" },
            { title: "重启设备", detail: "若仍无法连接，请长按设备电源键重启后再试一次。" }
        ]
        Layout.fillWidth: true
    }
    RowLayout {
        spacing: 8
        Layout.fillWidth: true

        Label {
            text: "💡"
            verticalAlignment: Text.AlignTop
            Layout.fillHeight: true
            Accessible.ignored: true
        }
        Label {
            text: "以上为演示用自检步骤。正式版会结合连接日志给出具体处理建议，多数掉线可通过“重新连接”自动恢复。"
            color: Theme.inkMuted
            font.pixelSize: 12
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
