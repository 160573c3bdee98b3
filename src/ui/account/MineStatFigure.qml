import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme

// One figure of the training overview: the value, its name and a small note.
Rectangle {
    id: figure

    property string value
    property string name
    property string note

    implicitHeight: column.implicitHeight + 28
    radius: Theme.radiusSmall
    color: Theme.primarySoft
    Accessible.role: Accessible.StaticText
    Accessible.name: figure.name + " " + figure.value

    ColumnLayout {
        id: column
        x: 14
        y: 14
        width: figure.width - 28
        spacing: 4

        Label {
            objectName: figure.objectName + "Value"
            text: figure.value
            color: Theme.primary
            font.pixelSize: 24
            font.bold: true
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Label {
            text: figure.name
            color: Theme.ink
            font.pixelSize: 14
            font.bold: true
        }
        Label {
            text: figure.note
            color: Theme.inkMuted
            font.pixelSize: 12
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
