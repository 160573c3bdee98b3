import QtQuick
import QtQuick.Controls
import Corvanta.Theme

// A whole card that opens something: hover and pressed surfaces, a focus ring, Space or Enter opens
// it, and assistive technology presses it like a click. Its accessible name is given by the page;
// the content sets the card's implicit height.
AbstractButton {
    id: card

    property string accessibleLabel
    default property alias content: holder.data

    hoverEnabled: true
    padding: 0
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

    Item {
        id: holder
        anchors.fill: parent
    }
}
