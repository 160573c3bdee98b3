import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.App
import Corvanta.Controls
import Corvanta.Devices
import Corvanta.Updates

// The root layout: the scrolling page area, the tab bar, the device status pill, the connection toast,
// the first-run prompt and the update dialog. Nothing that floats here covers the page: the page area
// ends above the strip along the bottom edge that holds the tab bar and the demo hint, and gives its
// bottom edge to the toast while that shows. While a modal dialog is open the page behind it is shown
// as a picture, so that assistive technology and the Tab order meet only the dialog.
Item {
    id: root

    required property AppShell shell
    readonly property bool chromeVisible: !root.shell.hideChrome
    readonly property bool tabBarFloating: root.width >= Theme.breakpointWide
    readonly property int tabBarSpace: Theme.tabBarHeight + (root.tabBarFloating ? Theme.tabBarFloatGap : 0)
    /// The free width on either side of the floating tab bar, where the demo hint fits when it is wide
    /// enough for a few words per line.
    readonly property int besideTabBar: root.tabBarFloating ? (root.width - Math.min(Theme.tabBarMaxWidth, root.width)) / 2 - 20 : 0
    readonly property bool hintBesideTabBar: root.chromeVisible && root.besideTabBar >= 160
    readonly property int hintSpace: !root.shell.demo || root.hintBesideTabBar ? 0 : demoBadge.height + 12
    readonly property int bottomStrip: (root.chromeVisible ? root.tabBarSpace : 0) + root.hintSpace
    readonly property int toastSpace: toast.visible && root.chromeVisible ? toast.height + 2 * 14 : 0

    readonly property bool modalOpen: ModalLayer.openCount > 0

    // The count rises before a dialog shows, so the picture holds the page without the dialog.
    onModalOpenChanged: root.modalOpen ? snapshot.take() : snapshot.clear()

    PageSnapshot {
        id: snapshot
        objectName: "frozenPage"
        page: chrome
        anchors.fill: parent
        visible: snapshot.taken
    }

    Item {
        id: chrome
        anchors.fill: parent
        visible: !snapshot.taken

        PageScroller {
            id: scroller
            flickable: scroll
            topInset: root.chromeVisible ? 8 + statusPill.height + 8 : 0
        }

        // Keys a focused control leaves unhandled arrive here on their way up; with nothing focused the
        // page area itself holds the focus, so the keyboard scrolls every page.
        FocusScope {
            id: pageArea
            objectName: "pageArea"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.bottomMargin: root.bottomStrip + root.toastSpace
            focus: true
            Keys.onPressed: event => event.accepted = scroller.scrollForKey(event.key)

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
                        bottomSpace: 24
                        viewportHeight: scroll.height
                        Layout.fillWidth: true
                    }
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
            id: statusPill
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

        DeviceConnectionLoading {
            id: toast
            objectName: "connectionToast"
            visible: root.chromeVisible && model.visible
            hub: root.shell.connectionHub
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.rightMargin: 10
            anchors.bottomMargin: root.bottomStrip + 14
            z: Theme.zToast
        }

        Label {
            id: demoBadge
            objectName: "demoBadge"
            visible: root.shell.demo
            text: "演示传感器 · 方向键 / WASD 或按住右键倾斜，空格回中"
            // Beside the floating tab bar, in the corner it leaves free; on immersive pages (and where the bar
            // spans the width) in a strip of its own at the bottom right, which the page area keeps free.
            width: root.hintBesideTabBar ? Math.min(implicitWidth, root.besideTabBar) : implicitWidth
            x: root.hintBesideTabBar ? 10 : root.width - width - 10
            y: root.hintBesideTabBar
                ? root.height - (root.tabBarFloating ? Theme.tabBarFloatGap : 0) - (Theme.tabBarHeight + height) / 2
                : root.height - (root.chromeVisible ? root.tabBarSpace : 0) - height - 6
            z: Theme.zToast
            wrapMode: Text.Wrap
            padding: 4
            leftPadding: 10
            rightPadding: 10
            font.pixelSize: Theme.fontSizeSmall
            color: Theme.inkMuted
            background: Rectangle {
                radius: Math.min(height / 2, Theme.radiusSmall)
                color: Theme.surface
                border.color: Theme.border
            }
        }
    }

    DialogSlot {
        wanted: root.shell.prompt.visible
        sourceComponent: InitialRangeSetupPromptDialog {
            prompt: root.shell.prompt
        }
    }

    // Built when the update service first asks for it; it shows itself from then on.
    DialogSlot {
        wanted: root.shell.updateDialog.shown
        sourceComponent: UpdateDialog {
            model: root.shell.updateDialog
        }
    }
}
