import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.App
import Corvanta.Devices
import Corvanta.Updates

// The root layout: the scrolling page area, the tab bar, the device status pill, the connection toast
// the first-run prompt and the update dialog.
Item {
    id: root

    required property AppShell shell
    readonly property bool chromeVisible: !root.shell.hideChrome

    Flickable {
        id: scroll
        objectName: "appScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: pageColumn.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: pageColumn
            width: scroll.width
            spacing: 0

            Label {
                objectName: "appError"
                // Shown above the page; navigation stays blocked on the same failure.
                visible: root.shell.bootstrapError.length > 0
                text: root.shell.bootstrapError
                color: Theme.danger
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.margins: 14
            }

            RoutedPage {
                objectName: "routedPage"
                visible: root.shell.hasRoute
                shell: root.shell
                bottomSpace: root.chromeVisible ? Theme.tabBarHeight + 24 : 24
                viewportHeight: scroll.height
                Layout.fillWidth: true
            }
        }
    }

    AppTabBar {
        objectName: "appTabBar"
        visible: root.chromeVisible
        tabs: root.shell.tabs
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        z: Theme.zTabBar
    }

    // Immersive pages render neither the status pill nor the toast.
    DeviceConnectionStatus {
        objectName: "globalConnection"
        visible: root.chromeVisible
        hub: root.shell.connectionHub
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 8
        anchors.rightMargin: 10
        z: Theme.zStatus
        // The first-run prompt steps aside while any device dialog is open.
        onModalOpenChanged: root.shell.prompt.blockingOverlayVisible = modalOpen
    }

    Item {
        objectName: "connectionToastArea"
        visible: root.chromeVisible
        anchors.fill: parent
        z: Theme.zToast

        DeviceConnectionLoading {
            hub: root.shell.connectionHub
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.rightMargin: 10
            anchors.bottomMargin: Theme.tabBarHeight + (root.width >= Theme.breakpointWide ? Theme.tabBarFloatGap : 0) + 14
        }
    }

    InitialRangeSetupPromptDialog {
        prompt: root.shell.prompt
    }

    // Always mounted; it shows itself when the update service asks for it.
    UpdateDialog {
        model: root.shell.updateDialog
    }

    Label {
        objectName: "demoBadge"
        visible: root.shell.demo
        text: "演示传感器 · 方向键 / WASD 或按住右键倾斜，空格回中"
        // Bottom left above the tab bar, which at the minimum width spans that corner; immersive pages
        // keep their actions at the left, so there it moves to the right.
        x: root.chromeVisible ? 10 : root.width - width - 10
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.chromeVisible
            ? Theme.tabBarHeight + (root.width >= Theme.breakpointWide ? Theme.tabBarFloatGap : 0) + 10 : 10
        z: Theme.zToast
        padding: 4
        leftPadding: 8
        rightPadding: 8
        font.pixelSize: Theme.fontSizeSmall
        color: Theme.inkMuted
        background: Rectangle {
            radius: height / 2
            color: Theme.surface
            border.color: Theme.border
        }
    }
}
