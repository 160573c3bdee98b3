import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme

// A white card with a heading; its children stack below the heading.
Rectangle {
    id: card

    property string title
    default property alias content: body.data

    radius: Theme.radiusMedium
    color: Theme.surface
    border.color: Theme.border
    implicitHeight: column.implicitHeight + 40
    Layout.fillWidth: true
    Accessible.role: Accessible.Grouping
    Accessible.name: title

    ColumnLayout {
        id: column
        x: 20
        y: 20
        width: card.width - 40
        spacing: 12

        Label {
            objectName: card.objectName.length > 0 ? card.objectName + "Title" : ""
            visible: text.length > 0
            text: card.title
            color: Theme.ink
            font.pixelSize: 18
            font.bold: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        ColumnLayout {
            id: body
            spacing: 10
            Layout.fillWidth: true
        }
    }
}
