import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls

// One game of the list: cover, name, category, summary, durations, recommended device, required
// capabilities and the button that starts it or leads to the device page.
Rectangle {
    id: card

    required property int index
    required property string gameId
    required property string name
    required property string cover
    required property string categoryLabel
    required property string summary
    required property string durationText
    required property string recommendedText
    required property var tags
    required property bool ready
    required property string buttonLabel
    required property string hint
    required property string driverLine
    required property string measureHint
    required property string buttonTooltip

    signal startRequested(int row)

    radius: Theme.radiusMedium
    color: Theme.surface
    border.color: card.ready ? Theme.primary : Theme.border
    implicitHeight: content.implicitHeight + 36
    Accessible.role: Accessible.Grouping
    Accessible.name: card.name

    ColumnLayout {
        id: content
        x: 18
        y: 18
        width: card.width - 36
        spacing: 10

        RowLayout {
            spacing: 12
            Layout.fillWidth: true

            Rectangle {
                implicitWidth: 56
                implicitHeight: 56
                radius: Theme.radiusSmall
                color: card.ready ? Theme.primary : Theme.primarySoft
                Accessible.ignored: true

                Label {
                    anchors.centerIn: parent
                    text: card.cover
                    color: card.ready ? "white" : Theme.primary
                    font.pixelSize: 18
                    font.bold: true
                }
            }
            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true

                Label {
                    text: card.name
                    color: Theme.ink
                    font.pixelSize: 18
                    font.bold: true
                    // Elided rather than wrapped: a wrapped label's height follows a width the layout
                    // has not settled yet, and Qt 6.4 keeps the row as tall as the first guess.
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Label {
                    text: card.categoryLabel
                    color: card.ready ? Theme.successText : Theme.inkMuted
                    font.pixelSize: 13
                    font.bold: card.ready
                }
            }
        }

        Label {
            text: card.summary
            color: Theme.inkMuted
            font.pixelSize: 14
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            text: "时长预设　" + card.durationText
            color: Theme.ink
            font.pixelSize: 13
        }
        Label {
            text: "推荐设备　" + card.recommendedText
            color: Theme.ink
            font.pixelSize: 13
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Flow {
            spacing: 6
            Layout.fillWidth: true

            Repeater {
                model: card.tags

                delegate: Rectangle {
                    id: chip
                    required property var modelData
                    readonly property string mark: chip.modelData.mark

                    radius: 8
                    implicitWidth: chipLabel.implicitWidth + 16
                    implicitHeight: chipLabel.implicitHeight + 6
                    color: chip.mark === "highlight" ? Theme.primarySoft : chip.mark === "warning" ? Theme.warningSoft : Theme.pageBackground

                    Label {
                        id: chipLabel
                        anchors.centerIn: parent
                        text: chip.modelData.label
                        font.pixelSize: 12
                        color: chip.mark === "highlight" ? Theme.primary : chip.mark === "warning" ? Theme.warningText : Theme.inkMuted
                    }
                }
            }
        }
        Label {
            visible: text.length > 0
            text: card.ready ? card.driverLine : card.hint
            color: card.ready ? Theme.successText : Theme.warningText
            font.pixelSize: 13
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            visible: card.ready && text.length > 0
            text: card.measureHint
            color: Theme.warningText
            font.pixelSize: 13
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        AppButton {
            objectName: "gameButton-" + card.gameId
            text: card.buttonLabel
            tone: card.ready ? "primary" : "default"
            Layout.fillWidth: true
            Accessible.description: card.buttonTooltip
            ToolTip.visible: (hovered || visualFocus) && card.buttonTooltip.length > 0
            ToolTip.text: card.buttonTooltip
            onClicked: card.startRequested(card.index)
        }
    }
}
