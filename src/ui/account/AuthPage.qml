import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme

// The frame of the login and registration pages: a card centred in the window with the brand row on top;
// the page puts its form into it.
Item {
    id: frame

    property string heading
    property string line
    property int viewportHeight: 0
    default property alias content: form.data

    implicitHeight: Math.max(frame.viewportHeight, card.height + 64)
    Accessible.role: Accessible.Pane
    Accessible.name: frame.heading

    Rectangle {
        id: card
        objectName: "authCard"
        width: Math.min(460, frame.width - 32)
        height: column.implicitHeight + 64
        x: Math.round((frame.width - width) / 2)
        y: Math.max(32, Math.round((frame.height - height) / 2))
        radius: Theme.radiusLarge
        color: Theme.surface
        border.color: Theme.border

        ColumnLayout {
            id: column
            x: 32
            y: 32
            width: card.width - 64
            spacing: 20

            RowLayout {
                spacing: 14
                Layout.fillWidth: true

                Rectangle {
                    implicitWidth: 52
                    implicitHeight: 52
                    radius: Theme.radiusSmall
                    color: Theme.primary

                    Label {
                        anchors.centerIn: parent
                        // The first character of the product's Chinese name.
                        text: "科"
                        color: "white"
                        font.pixelSize: 24
                        font.bold: true
                    }
                }
                ColumnLayout {
                    spacing: 4
                    Layout.fillWidth: true

                    Label {
                        objectName: "pageTitle"
                        text: frame.heading
                        color: Theme.ink
                        font.pixelSize: 22
                        font.bold: true
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Label {
                        text: frame.line
                        color: Theme.inkMuted
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }

            ColumnLayout {
                id: form
                spacing: 14
                Layout.fillWidth: true
            }
        }
    }
}
