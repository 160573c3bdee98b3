import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Devices
import Corvanta.Controls

// Firmware facts of the entry and a demonstration update check that sends nothing to the device.
AppDialog {
    id: dialog

    required property var entry
    required property DeviceFirmwareCheck check

    objectName: "deviceFirmwareDialog"
    eyebrow: "Device"
    heading: "固件信息"
    z: Theme.zDeviceDialog
    closeButtonVisible: !dialog.check.checking

    Label {
        objectName: "firmwareTitle"
        text: dialog.entry.title || ""
        color: Theme.ink
        font.pixelSize: 16
        font.bold: true
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    Repeater {
        model: [
            { lead: "消费版固件：", text: "设备预装科梵达官方消费版固件，仅面向日常健身与主动发力训练，无医疗功能、无被动驱动。", shown: true },
            { lead: "服务端白名单校验：", text: "固件版本与设备序列号白名单校验由科梵达服务端执行，只有白名单内的型号可以更新。", shown: true },
            { lead: "演示环境：", text: "当前不执行真实 OTA 升级，以下操作仅模拟提示结果。", shown: true },
            { lead: "出厂维护：", text: "该型号固件由出厂预装维护，暂不开放用户侧更新。", shown: dialog.entry.factoryMaintained === true }
        ]
        delegate: Label {
            required property var modelData
            visible: modelData.shown
            text: "<b>" + modelData.lead + "</b>" + modelData.text
            textFormat: Text.StyledText
            color: Theme.ink
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.name: modelData.lead + modelData.text
        }
    }

    AppButton {
        objectName: "firmwareCheckButton"
        text: dialog.check.buttonText
        tone: "primary"
        implicitHeight: 52
        Layout.fillWidth: true
        onClicked: dialog.check.check()
    }
    Label {
        objectName: "firmwareResult"
        visible: text.length > 0
        text: dialog.check.resultText
        color: Theme.successText
        Accessible.role: Accessible.StatusBar
        Accessible.name: text
    }
}
