import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls

// One row of the personal page's entry list: icon, title, subtitle and "›".
ItemDelegate {
    id: row

    required property string glyph
    required property string title
    required property string subtitle
    required property string path
    required property string key

    signal activated(string path)

    // The history row keeps the name its earlier link on this page had.
    objectName: row.key === "history" ? "mineHistoryLink" : "mineEntry_" + row.key
    hoverEnabled: true
    implicitHeight: 64
    leftPadding: 16
    rightPadding: 16
    Accessible.role: Accessible.ListItem
    Accessible.name: row.title
    Accessible.description: row.subtitle
    Accessible.onPressAction: row.activated(row.path)
    Keys.onReturnPressed: row.activated(row.path)
    Keys.onEnterPressed: row.activated(row.path)
    onClicked: row.activated(row.path)

    contentItem: RowLayout {
        spacing: 14

        Label {
            text: row.glyph
            font.pixelSize: 22
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true

            Label {
                text: row.title
                color: Theme.ink
                font.pixelSize: 15
                font.bold: true
            }
            Label {
                text: row.subtitle
                color: Theme.inkMuted
                font.pixelSize: 12
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
        Label {
            text: "›"
            color: Theme.inkMuted
            font.pixelSize: 22
        }
    }

    background: Rectangle {
        color: row.down ? Theme.pressedSurface : row.hovered ? Theme.hoverSurface : Theme.surface

        FocusRing {
            shown: row.visualFocus
            cornerRadius: 0
        }
    }
}
