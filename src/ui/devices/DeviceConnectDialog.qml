import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Devices
import Corvanta.Controls

// Searches nearby training devices and connects a recognised one as the running device.
AppDialog {
    id: dialog

    required property DeviceConnectDialogModel dialogModel

    objectName: "deviceConnectDialog"
    eyebrow: "Device"
    heading: "连接新设备"
    z: Theme.zDeviceDialog

    Label {
        text: "在附近搜索科梵达训练设备。请保持设备开机、靠近本机并开启蓝牙。"
        color: Theme.inkMuted
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Label {
        objectName: "connectSwitchNote"
        visible: dialog.dialogModel.hadBinding
        text: "已有一台设备在运行，选择新设备后将自动切换。"
        color: Theme.ink
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    RowLayout {
        objectName: "connectScanning"
        visible: dialog.dialogModel.scanning
        spacing: 10
        Layout.fillWidth: true

        Spinner {
            visible: running
            running: dialog.dialogModel.scanning
            implicitWidth: 28
            implicitHeight: 28
        }
        Label {
            text: "正在搜索附近的训练设备…"
            color: Theme.ink
        }
    }

    Label {
        objectName: "connectError"
        visible: !dialog.dialogModel.scanning && text.length > 0
        text: dialog.dialogModel.errorMessage
        color: Theme.danger
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
    Label {
        objectName: "connectHint"
        visible: !dialog.dialogModel.scanning && text.length > 0
        text: dialog.dialogModel.hint
        color: Theme.inkMuted
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    ColumnLayout {
        objectName: "connectList"
        visible: !dialog.dialogModel.scanning
        spacing: 8
        Layout.fillWidth: true
        Accessible.role: Accessible.List
        Accessible.name: "附近的训练设备"

        Repeater {
            model: dialog.dialogModel.devices

            // qmllint disable unqualified
            delegate: Button {
                id: row

                required property int index
                required property string deviceId
                required property string name
                required property string glyph
                required property bool recognised
                required property string caption
                required property var tagLabels
                required property bool connecting
                required property string trailing
                required property bool choosable
                required property string tooltip

                objectName: "found_" + deviceId
                enabled: choosable
                hoverEnabled: true
                padding: 12
                Layout.fillWidth: true
                Accessible.role: Accessible.Button
                Accessible.name: name + "，" + caption
                Accessible.description: tooltip
                ToolTip.visible: hovered && tooltip.length > 0
                ToolTip.text: tooltip
                // The linter cannot see the dialog's id from the delegate; it resolves at run time.
                onClicked: dialog.dialogModel.choose(row.index)
                // Like every other button of ours, Enter chooses as well as Space.
                Keys.onReturnPressed: row.clicked()
                Keys.onEnterPressed: row.clicked()

                background: Rectangle {
                    radius: Theme.radiusSmall
                    color: row.down ? Theme.primarySoft : row.hovered ? Theme.pageBackground : Theme.surface
                    border.color: row.visualFocus ? Theme.primary : Theme.border
                    border.width: row.visualFocus ? 2 : 1
                }

                contentItem: RowLayout {
                    spacing: 12

                    Label {
                        text: row.glyph
                        font.pixelSize: 24
                        opacity: row.recognised ? 1 : 0.4
                        Accessible.ignored: true
                    }
                    ColumnLayout {
                        spacing: 4
                        Layout.fillWidth: true

                        RowLayout {
                            spacing: 8
                            Label {
                                text: row.name
                                color: row.recognised ? Theme.ink : Theme.inkMuted
                                font.pixelSize: 15
                                font.bold: true
                            }
                            Label {
                                objectName: "unrecognisedChip"
                                visible: !row.recognised
                                text: "未识别设备"
                                color: Theme.danger
                                font.pixelSize: 12
                                leftPadding: 6
                                rightPadding: 6
                                background: Rectangle {
                                    radius: height / 2
                                    color: "transparent"
                                    border.color: Theme.danger
                                }
                            }
                        }
                        Label {
                            text: row.caption
                            color: Theme.inkMuted
                            font.pixelSize: 12
                            wrapMode: Text.WrapAnywhere
                            Layout.fillWidth: true
                        }
                        Flow {
                            visible: row.tagLabels.length > 0
                            spacing: 6
                            Layout.fillWidth: true

                            Repeater {
                                model: row.tagLabels
                                delegate: Label {
                                    required property string modelData
                                    text: modelData
                                    font.pixelSize: 12
                                    color: Theme.primary
                                    leftPadding: 6
                                    rightPadding: 6
                                    background: Rectangle {
                                        radius: Theme.radiusSmall
                                        color: Theme.primarySoft
                                    }
                                }
                            }
                        }
                    }
                    Spinner {
                        visible: row.connecting
                        running: row.connecting
                        implicitWidth: 22
                        implicitHeight: 22
                    }
                    Label {
                        text: row.trailing
                        color: row.recognised ? Theme.primary : Theme.inkMuted
                        font.pixelSize: row.connecting ? 13 : 18
                    }
                }
            }
        }
    }

    // qmllint enable unqualified

    Label {
        objectName: "unrecognisedTip"
        visible: !dialog.dialogModel.scanning && dialog.dialogModel.showUnrecognisedTip
        text: "未识别设备通常是其他蓝牙外设或未登记的型号；科梵达训练设备应带有对应型号的广播名称，请确认后重新搜索。"
        color: Theme.inkMuted
        font.pixelSize: 12
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    RowLayout {
        spacing: 10
        Layout.fillWidth: true

        AppButton {
            objectName: "rescanButton"
            text: dialog.dialogModel.scanButtonText
            enabled: dialog.dialogModel.scanEnabled
            onClicked: dialog.dialogModel.scan()
        }
        Item {
            Layout.fillWidth: true
        }
        Label {
            text: "支持科梵达官方训练设备"
            color: Theme.inkMuted
            font.pixelSize: 12
        }
    }
}
