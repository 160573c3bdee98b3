import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls

// One device of the library on the device page: model, runtime state, battery and the entry's actions.
Rectangle {
    id: card

    required property int index
    required property string deviceId
    required property string alias
    required property string icon
    required property bool iconDimmed
    required property string modelLine
    required property bool active
    required property string activeChip
    required property var tagLabels
    required property string dotState
    required property string runtimeText
    required property bool autoReconnecting
    required property string batteryText
    required property bool batteryLow
    required property bool showActivate
    required property string activateText
    required property bool activateEnabled
    required property bool showReconnect
    required property string reconnectText
    required property bool reconnectEnabled
    required property bool showFirmware
    required property bool toolsEnabled
    required property string unbindText
    required property bool unbindEnabled

    signal activateRequested(string deviceId)
    signal reconnectRequested
    signal unbindRequested(string deviceId)
    signal dialogRequested(string kind, string deviceId)

    objectName: "deviceCard_" + deviceId
    implicitHeight: content.implicitHeight + 32
    radius: Theme.radiusMedium
    color: Theme.surface
    border.color: card.active ? Theme.primary : Theme.border
    border.width: card.active ? 2 : 1
    Accessible.role: Accessible.Grouping
    Accessible.name: card.alias

    ColumnLayout {
        id: content
        x: 16
        y: 16
        width: card.width - 32
        spacing: 10

        RowLayout {
            spacing: 12
            Layout.fillWidth: true

            Label {
                text: card.icon
                font.pixelSize: 30
                opacity: card.iconDimmed ? 0.45 : 1
                Accessible.ignored: true
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true

                Label {
                    objectName: "cardAlias"
                    text: card.alias
                    color: Theme.ink
                    font.pixelSize: 17
                    font.bold: true
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "cardModelLine"
                    text: card.modelLine
                    color: Theme.inkMuted
                    font.pixelSize: 12
                    wrapMode: Text.WrapAnywhere
                    Layout.fillWidth: true
                }
            }
            Label {
                objectName: "cardActiveChip"
                text: card.activeChip
                font.pixelSize: 12
                color: card.active ? "white" : Theme.inkMuted
                leftPadding: 10
                rightPadding: 10
                topPadding: 3
                bottomPadding: 3
                background: Rectangle {
                    radius: height / 2
                    color: card.active ? Theme.successText : Theme.pageBackground
                    border.color: card.active ? "transparent" : Theme.border
                }
            }
        }

        Flow {
            visible: card.tagLabels.length > 0
            spacing: 6
            Layout.fillWidth: true

            Repeater {
                model: card.tagLabels
                delegate: Label {
                    required property string modelData
                    text: modelData
                    font.pixelSize: 12
                    color: Theme.primary
                    leftPadding: 8
                    rightPadding: 8
                    topPadding: 2
                    bottomPadding: 2
                    background: Rectangle {
                        radius: Theme.radiusSmall
                        color: Theme.primarySoft
                    }
                }
            }
        }

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            Rectangle {
                objectName: "cardDot"
                implicitWidth: 8
                implicitHeight: 8
                radius: 4
                color: card.dotState === "online" ? Theme.accent : card.dotState === "connecting" ? Theme.second
                     : card.dotState === "offline" ? Theme.danger : Theme.border
            }
            Label {
                objectName: "cardRuntime"
                text: card.runtimeText
                color: card.dotState === "online" ? Theme.successText : Theme.ink
                font.pixelSize: 13
            }
            Label {
                visible: card.autoReconnecting
                text: "自动重连中…"
                color: Theme.inkMuted
                font.pixelSize: 12
            }
            Item {
                Layout.fillWidth: true
            }
            Label {
                objectName: "cardBattery"
                visible: card.batteryText.length > 0
                text: card.batteryText
                font.pixelSize: 12
                color: card.batteryLow ? Theme.danger : Theme.ink
                leftPadding: 8
                rightPadding: 8
                topPadding: 2
                bottomPadding: 2
                background: Rectangle {
                    radius: height / 2
                    color: Theme.pageBackground
                    border.color: card.batteryLow ? Theme.danger : Theme.border
                }
            }
        }

        Flow {
            spacing: 8
            Layout.fillWidth: true

            AppButton {
                objectName: "activate_" + card.deviceId
                visible: card.showActivate
                text: card.activateText
                tone: "primary"
                enabled: card.activateEnabled
                onClicked: card.activateRequested(card.deviceId)
            }
            AppButton {
                objectName: "reconnect_" + card.deviceId
                visible: card.showReconnect
                text: card.reconnectText
                tone: "primary"
                enabled: card.reconnectEnabled
                onClicked: card.reconnectRequested()
            }
            AppButton {
                objectName: "rename_" + card.deviceId
                text: "重命名"
                enabled: card.toolsEnabled
                onClicked: card.dialogRequested("rename", card.deviceId)
            }
            AppButton {
                objectName: "firmware_" + card.deviceId
                visible: card.showFirmware
                text: "固件"
                enabled: card.toolsEnabled
                onClicked: card.dialogRequested("firmware", card.deviceId)
            }
            AppButton {
                objectName: "manual_" + card.deviceId
                text: "说明书"
                enabled: card.toolsEnabled
                onClicked: card.dialogRequested("manual", card.deviceId)
            }
            AppButton {
                objectName: "selfcheck_" + card.deviceId
                text: "故障自检"
                enabled: card.toolsEnabled
                onClicked: card.dialogRequested("selfcheck", card.deviceId)
            }
            AppButton {
                objectName: "unbind_" + card.deviceId
                text: card.unbindText
                tone: "danger"
                enabled: card.unbindEnabled
                onClicked: card.unbindRequested(card.deviceId)
            }
        }
    }
}
