import QtQuick
import QtQuick.Controls
import Corvanta.Theme

// A menu entry: hover and focus ring, Space or Enter triggers it, and the accessibility tree sees a
// menu item named by its text whose press triggers it.
MenuItem {
    id: item

    // "default" or "danger".
    property string tone: "default"

    implicitHeight: 40
    leftPadding: 12
    rightPadding: 12
    hoverEnabled: true
    Accessible.role: Accessible.MenuItem
    Accessible.name: text
    Accessible.onPressAction: if (item.enabled) item.triggered()
    Keys.onReturnPressed: if (item.enabled) item.triggered()
    Keys.onEnterPressed: if (item.enabled) item.triggered()
    // Arrow keys walk the menu like Tab does.
    Keys.onDownPressed: item.nextItemInFocusChain(true).forceActiveFocus()
    Keys.onUpPressed: item.nextItemInFocusChain(false).forceActiveFocus()

    contentItem: Label {
        text: item.text
        font.pixelSize: 14
        verticalAlignment: Text.AlignVCenter
        color: item.tone === "danger" ? Theme.danger : Theme.ink
        opacity: item.enabled ? 1 : 0.5
    }

    background: Rectangle {
        radius: Theme.radiusSmall - 4
        color: !item.enabled ? "transparent"
             : item.down ? (item.tone === "danger" ? Qt.darker(Theme.dangerHover, 1.04) : Theme.pressedSurface)
             : item.hovered || item.activeFocus ? (item.tone === "danger" ? Theme.dangerHover : Theme.hoverSurface)
             : "transparent"

        // A menu opened from the keyboard gives its first item the focus without a keyboard reason, so
        // the ring follows the focus itself here.
        FocusRing {
            anchors.margins: 0
            shown: item.activeFocus
            cornerRadius: parent.radius
        }
    }
}
