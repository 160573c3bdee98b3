import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.App
import Corvanta.Controls

// The bottom tab bar; from the wide breakpoint on it floats above the bottom edge as a rounded card.
Item {
    id: bar

    required property TabBarModel tabs
    readonly property bool floating: width >= Theme.breakpointWide

    implicitHeight: Theme.tabBarHeight + (floating ? Theme.tabBarFloatGap : 0)

    Rectangle {
        // Full-width strip below the narrow layout's bar; the floating card needs none.
        anchors.fill: parent
        visible: !bar.floating
        color: Theme.surface
        Rectangle {
            width: parent.width
            height: 1
            color: Theme.border
        }
    }

    Rectangle {
        id: card
        width: Math.min(Theme.tabBarMaxWidth, bar.width)
        height: Theme.tabBarHeight
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: bar.floating ? Theme.tabBarFloatGap : 0
        radius: bar.floating ? Theme.tabBarCardRadius : 0
        color: Theme.surface
        border.color: bar.floating ? Theme.border : "transparent"

        RowLayout {
            anchors.fill: parent
            spacing: 0
            Accessible.role: Accessible.PageTabList

            Repeater {
                model: bar.tabs
                // Wired here rather than in the delegate, which sees only its own model row.
                onItemAdded: (index, item) => (item as AbstractButton).clicked.connect(() => bar.tabs.activate(index))

                delegate: AbstractButton {
                    id: tab

                    required property int index
                    required property string glyph
                    required property string label
                    required property bool active

                    objectName: "tab-" + label
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    hoverEnabled: true
                    Accessible.role: Accessible.PageTab
                    Accessible.name: label
                    Accessible.selected: active
                    // Tabs offer no press action of their own to assistive technology.
                    Accessible.onPressAction: tab.clicked()
                    Keys.onReturnPressed: tab.clicked()
                    Keys.onEnterPressed: tab.clicked()

                    background: Rectangle {
                        anchors.fill: parent
                        anchors.margins: 4
                        radius: Theme.radiusSmall
                        color: tab.down ? Theme.pressedSurface : tab.hovered ? Theme.hoverSurface : "transparent"

                        FocusRing {
                            anchors.margins: 0
                            shown: tab.visualFocus
                            cornerRadius: parent.radius
                        }
                    }

                    contentItem: Column {
                        spacing: 2
                        topPadding: 8

                        Label {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: tab.glyph
                            font.pixelSize: 21
                        }
                        Label {
                            objectName: "tabLabel"
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: tab.label
                            font.pixelSize: Theme.fontSizeSmall
                            font.bold: tab.active
                            color: tab.active ? Theme.primary : Theme.inkMuted
                        }
                    }
                }
            }
        }
    }
}
