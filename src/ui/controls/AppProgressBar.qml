import QtQuick
import QtQuick.Controls
import Corvanta.Theme

// Progress in the interface's colours: a rounded track with the primary fill, read out as a progress
// bar with its value.
ProgressBar {
    id: bar

    implicitHeight: 10
    Accessible.role: Accessible.ProgressBar

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 10
        radius: height / 2
        color: Theme.primarySoft
        border.color: Theme.border
    }
    contentItem: Item {
        implicitWidth: 200
        implicitHeight: 10

        Rectangle {
            width: bar.visualPosition * parent.width
            height: parent.height
            radius: height / 2
            color: Theme.primary
        }
    }
}
