import QtQuick
import QtQuick.Controls
import Corvanta.Theme
import Corvanta.Controls

// An inline link of the account pages: reachable with Tab, Space or Enter follows it, and its accessible
// name is its text.
AbstractButton {
    id: link

    hoverEnabled: true
    padding: 2
    Accessible.role: Accessible.Link
    Accessible.name: text
    Accessible.onPressAction: link.clicked()
    Keys.onReturnPressed: link.clicked()
    Keys.onEnterPressed: link.clicked()

    contentItem: Label {
        text: link.text
        color: link.down ? Theme.primaryDark : Theme.primary
        font.pixelSize: 14
        font.bold: true
        font.underline: link.hovered || link.visualFocus
    }

    background: Item {
        FocusRing {
            shown: link.visualFocus
            cornerRadius: 4
        }
    }
}
