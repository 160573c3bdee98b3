import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme

// The message last shown on the account pages, when there is one.
Label {
    id: box

    visible: text.length > 0
    wrapMode: Text.Wrap
    color: Theme.danger
    font.pixelSize: 14
    padding: 12
    Layout.fillWidth: true
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    background: Rectangle {
        radius: Theme.radiusSmall
        color: Theme.dangerHover
        border.color: Theme.danger
    }
}
