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

    /// The menu was opened from the keyboard, so closing it gives the pill back its visible focus.
    property bool menuFromKeyboard: false

    implicitWidth: pill.implicitWidth
    implicitHeight: pill.implicitHeight

    DeviceConnectionStatusModel {
        id: statusModel
        hub: root.hub
        compact: root.compact
    }

    // The dialogs close themselves on Escape; a shortcut here as well would also close a dialog whose
    // drop-down list is the top-most overlay.
    Shortcut {
        sequence: "Escape"
        enabled: statusModel.menuOpen
        onActivated: statusModel.dismissOverlays()
    }

    Button {
        id: pill
        objectName: "statusPill"
        padding: 8
        leftPadding: 12
        rightPadding: 12
        hoverEnabled: true
        Accessible.name: statusModel.accessibleLabel
        Accessible.description: statusModel.menuOpen ? "菜单已展开" : "菜单已收起"
        Accessible.role: Accessible.ButtonMenu
        // A menu button offers no press action of its own to assistive technology.
        Accessible.onPressAction: statusModel.toggleMenu()
        Keys.onReturnPressed: statusModel.toggleMenu()
        Keys.onEnterPressed: statusModel.toggleMenu()
        onClicked: statusModel.toggleMenu()

        background: Rectangle {
            radius: height / 2
            color: pill.down ? Theme.pressedSurface : pill.hovered ? Theme.hoverSurface : Theme.surface
            border.color: Theme.border

            FocusRing {
                shown: pill.visualFocus
                cornerRadius: parent.radius
            }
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
                color: statusModel.connected ? Theme.successText : Theme.ink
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
                font.pixelSize: 12
                color: Theme.inkMuted
                // "▲" while closed, turned over while the menu is open.
                rotation: statusModel.menuOpen ? 180 : 0
            }
        }
    }

    // Built the first time it opens: most sessions never open it, and the window shows sooner without it.
    DialogSlot {
        wanted: statusModel.menuOpen
        sourceComponent: Popup {
            id: menu
            parent: root
            objectName: "statusMenu"
            visible: statusModel.menuOpen
            y: pill.height + 6
            x: pill.width - width
            width: Theme.statusMenuWidth
            padding: 6
            focus: true
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
            // Keyboard users land on the first item they can use; Tab and the arrow keys move on.
            onOpened: {
                const items = menu.contentItem.children;
                for (let i = 0; i < items.length; ++i) {
                    if (items[i].enabled) {
                        items[i].forceActiveFocus();
                        break;
                    }
                }
            }
            onAboutToShow: root.menuFromKeyboard = pill.visualFocus
            onClosed: {
                statusModel.closeMenu();
                // The popup may already have handed the focus back, for a reason that hides the ring.
                if (root.menuFromKeyboard) {
                    pill.forceActiveFocus(Qt.TabFocusReason);
                    pill.focusReason = Qt.TabFocusReason;
                }
            }

            background: Rectangle {
                radius: Theme.radiusSmall
                color: Theme.surface
                border.color: Theme.border
            }

            contentItem: ColumnLayout {
                spacing: 2
                Accessible.role: Accessible.PopupMenu
                Accessible.name: "设备菜单"

                AppMenuItem {
                    objectName: "menuReconnect"
                    text: "重新连接"
                    enabled: statusModel.hasBinding
                    Layout.fillWidth: true
                    onTriggered: statusModel.reconnect()
                }
                AppMenuItem {
                    objectName: "menuSwitch"
                    text: "更换设备"
                    Layout.fillWidth: true
                    onTriggered: statusModel.openSwitchDialog()
                }
                AppMenuItem {
                    objectName: "menuForget"
                    text: "忘记设备"
                    tone: "danger"
                    enabled: statusModel.hasBinding
                    Layout.fillWidth: true
                    onTriggered: statusModel.requestForget()
                }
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

    DialogSlot {
        wanted: statusModel.forgetConfirmationOpen
        sourceComponent: ConfirmDialog {
            objectName: "forgetConfirmation"
            heading: "忘记设备"
            confirmText: "忘记设备"
            confirmTone: "danger"
            visible: statusModel.forgetConfirmationOpen
            question: statusModel.forgetQuestion
            onAccepted: statusModel.confirmForget()
            onRejected: statusModel.cancelForget()
        }
    }

    DialogSlot {
        wanted: statusModel.switchDialogOpen
        sourceComponent: DeviceSwitchDialog {
            objectName: "deviceSwitchDialog"
            hub: root.hub
            visible: statusModel.switchDialogOpen
            onClosed: statusModel.closeSwitchDialog()
        }
    }
}
