import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme

// A line of raw bytes or protocol text, in a monospaced face on a tinted band.
Rectangle {
    id: line

    property string text

    radius: Theme.radiusSmall
    color: Theme.pageBackground
    border.color: Theme.border
    implicitHeight: label.implicitHeight + 16
    Layout.fillWidth: true
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Label {
        id: label
        objectName: line.objectName.length > 0 ? line.objectName + "Text" : ""
        x: 10
        y: 8
        width: line.width - 20
        text: line.text
        color: Theme.ink
        font.family: Theme.monoFontFamily
        font.pixelSize: 13
        wrapMode: Text.WrapAnywhere
    }
}
