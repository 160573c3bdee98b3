import QtQuick
import Corvanta.Theme

// A busy spinner drawn from plain items and turned by an ordinary animation, so it moves under the
// software renderer too (the style's indicator relies on scene-graph animation nodes).
Item {
    id: spinner

    property bool running: true
    property color color: Theme.primary

    implicitWidth: 22
    implicitHeight: 22

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: "transparent"
        border.width: 3
        border.color: Theme.border
    }

    Item {
        id: head
        anchors.fill: parent

        Rectangle {
            width: 7
            height: 7
            radius: 3.5
            x: (parent.width - width) / 2
            y: 0
            color: spinner.color
        }

        RotationAnimation on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: spinner.running && spinner.visible
        }
    }
}
