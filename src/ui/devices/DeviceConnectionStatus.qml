import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Devices
import Corvanta.Controls

// The device status pill: connection and battery at a glance, and the menu to reconnect, change or
// forget the sensor.
Item {
    id: root

    required property DeviceConnectionHub hub
    property bool compact: false
    readonly property DeviceConnectionStatusModel model: statusModel
    readonly property bool switchDialogOpen: statusModel.switchDialogOpen
    readonly property bool modalOpen: statusModel.modalOpen

    implicitWidth: pill.implicitWidth
    implicitHeight: pill.implicitHeight

    DeviceConnectionStatusModel {
        id: statusModel
        hub: root.hub
        compact: root.compact
    }

    Shortcut {
        sequence: "Escape"
        enabled: statusModel.menuOpen || statusModel.switchDialogOpen
        onActivated: statusModel.dismissOverlays()
    }

    Button {
        id: pill
        objectName: "statusPill"
        padding: 8
        leftPadding: 12
        rightPadding: 12
        Accessible.name: statusModel.accessibleLabel
        Accessible.description: statusModel.menuOpen ? "菜单已展开" : "菜单已收起"
        Accessible.role: Accessible.ButtonMenu
        onClicked: statusModel.toggleMenu()

        background: Rectangle {
            radius: height / 2
            color: Theme.surface
            border.color: Theme.border
        }

        contentItem: RowLayout {
            spacing: 8

            Rectangle {
                objectName: "statusDot"
                implicitWidth: 8
                implicitHeight: 8
                radius: 4
                color: statusModel.connected ? Theme.accent : statusModel.configuring ? Theme.second : Theme.danger
            }
            Label {
                objectName: "statusText"
                visible: statusModel.showText
                text: statusModel.statusText
                color: statusModel.connected ? Theme.accent : Theme.ink
                font.pixelSize: 13
            }
            Row {
                objectName: "batteryGauge"
                visible: statusModel.connected
                spacing: 4
                Accessible.role: Accessible.Indicator
                Accessible.name: statusModel.batteryAccessibleLabel

                Rectangle {
                    width: 24
                    height: 12
                    radius: 3
                    color: "transparent"
                    border.color: statusModel.batteryLow ? Theme.danger : Theme.inkMuted
                    anchors.verticalCenter: parent.verticalCenter

                    Rectangle {
                        objectName: "batteryFill"
                        x: 2
                        y: 2
                        height: parent.height - 4
                        width: (parent.width - 4) * statusModel.batteryFill / 100
                        radius: 1
                        color: statusModel.batteryLow ? Theme.danger : Theme.accent
                    }
                }
                Label {
                    objectName: "batteryText"
                    text: statusModel.batteryText
                    color: statusModel.batteryLow ? Theme.danger : Theme.inkMuted
                    font.pixelSize: 12
                }
            }
            Label {
                objectName: "statusChevron"
                text: "▲"
                font.pixelSize: 9
                color: Theme.inkMuted
                // "▲" while closed, turned over while the menu is open.
                rotation: statusModel.menuOpen ? 180 : 0
            }
        }
    }

    Popup {
        id: menu
        objectName: "statusMenu"
        visible: statusModel.menuOpen
        y: pill.height + 6
        x: pill.width - width
        width: Theme.statusMenuWidth
        padding: 6
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: statusModel.closeMenu()

        background: Rectangle {
            radius: Theme.radiusSmall
            color: Theme.surface
            border.color: Theme.border
        }

        contentItem: ColumnLayout {
            spacing: 2
            Accessible.role: Accessible.PopupMenu

            MenuItem {
                objectName: "menuReconnect"
                text: "重新连接"
                enabled: statusModel.hasBinding
                Layout.fillWidth: true
                onTriggered: statusModel.reconnect()
            }
            MenuItem {
                objectName: "menuSwitch"
                text: "更换设备"
                Layout.fillWidth: true
                onTriggered: statusModel.openSwitchDialog()
            }
            MenuItem {
                objectName: "menuForget"
                text: "忘记设备"
                enabled: statusModel.hasBinding
                Layout.fillWidth: true
                // Only the enabled groups turn red, so the item still reads as disabled without a binding.
                palette.active.windowText: Theme.danger
                palette.inactive.windowText: Theme.danger
                onTriggered: statusModel.requestForget()
            }
        }
    }

    Label {
        objectName: "forgetError"
        visible: text.length > 0
        text: statusModel.forgetError
        width: Theme.statusErrorWidth
        anchors.right: parent.right
        anchors.top: parent.bottom
        anchors.topMargin: 6
        wrapMode: Text.Wrap
        color: Theme.danger
        font.pixelSize: 12
    }

    ConfirmDialog {
        objectName: "forgetConfirmation"
        visible: statusModel.forgetConfirmationOpen
        question: statusModel.forgetQuestion
        onAccepted: statusModel.confirmForget()
        onRejected: statusModel.cancelForget()
    }

    DeviceSwitchDialog {
        objectName: "deviceSwitchDialog"
        hub: root.hub
        visible: statusModel.switchDialogOpen
        onClosed: statusModel.closeSwitchDialog()
    }
}
