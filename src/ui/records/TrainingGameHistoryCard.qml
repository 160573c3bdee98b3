import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme

// One game's card in the history overview; activating it selects the game.
AbstractButton {
    id: card

    required property string gameId
    required property string gameName
    required property string countText
    required property string latestText
    required property string totalText
    required property string accessibleName

    signal select(string gameId)

    objectName: "historyGameCard"
    implicitWidth: 300
    padding: 18
    Accessible.role: Accessible.Button
    Accessible.name: card.accessibleName
    Accessible.onPressAction: card.select(card.gameId)
    onClicked: card.select(card.gameId)
    Keys.onReturnPressed: card.select(card.gameId)
    Keys.onEnterPressed: card.select(card.gameId)

    background: Rectangle {
        radius: Theme.radiusMedium
        color: card.down ? Theme.pageBackground : Theme.surface
        border.width: card.visualFocus ? 2 : 1
        border.color: card.visualFocus ? Theme.primary : (card.hovered ? Theme.second : Theme.border)
    }

    contentItem: ColumnLayout {
        spacing: 10

        Label {
            text: card.gameName
            color: Theme.ink
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.bold: true
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        GridLayout {
            columns: 2
            columnSpacing: 12
            rowSpacing: 6
            Layout.fillWidth: true

            Label { text: "训练次数"; color: Theme.inkMuted; font.pixelSize: 13 }
            Label { text: card.countText; color: Theme.ink; font.pixelSize: 13; Layout.fillWidth: true }
            Label { text: "最近训练"; color: Theme.inkMuted; font.pixelSize: 13 }
            Label { text: card.latestText; color: Theme.ink; font.pixelSize: 13; Layout.fillWidth: true }
            Label { text: "累计训练"; color: Theme.inkMuted; font.pixelSize: 13 }
            Label { text: card.totalText; color: Theme.ink; font.pixelSize: 13; Layout.fillWidth: true }
        }
        Label {
            text: "查看记录 →"
            color: Theme.primary
            font.pixelSize: 14
            font.bold: true
        }
    }
}
