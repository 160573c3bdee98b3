import QtQuick
import QtQuick.Controls
import Corvanta.Theme

// A whole card that opens something: hover and pressed surfaces, a focus ring, Space or Enter opens
// it, and assistive technology presses it like a click. Its accessible name is given by the page.
AbstractButton {
    id: card

    property string accessibleLabel
    default property alias content: holder.data

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    padding: 0
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    Accessible.role: Accessible.Button
    Accessible.name: accessibleLabel
    Accessible.onPressAction: card.clicked()
    Keys.onReturnPressed: card.clicked()
    Keys.onEnterPressed: card.clicked()

    background: Rectangle {
        radius: Theme.radiusMedium
        color: card.down ? Theme.pressedSurface : card.hovered ? Theme.hoverSurface : Theme.surface
        border.color: card.hovered ? Theme.focusRing : Theme.border

        FocusRing {
            shown: card.visualFocus
            cornerRadius: parent.radius
        }
    }

    contentItem: Item {
        id: holder
    }
}
