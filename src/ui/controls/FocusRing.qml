import QtQuick
import Corvanta.Theme

// The keyboard focus ring: drawn just outside its parent while `shown`, which controls bind to their
// visualFocus so a mouse click does not light it up.
Rectangle {
    property bool shown: false
    property real cornerRadius: 0

    anchors.fill: parent
    anchors.margins: -(Theme.focusRingWidth + 1)
    radius: cornerRadius + Theme.focusRingWidth + 1
    color: "transparent"
    border.width: Theme.focusRingWidth
    border.color: Theme.focusRing
    visible: shown
}
