pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls

// One course on the course list: cover, texts, chips and today's state; the whole card opens the course.
CardButton {
    id: card
    objectName: "courseCard"

    required accessibleLabel
    required property string courseId
    required property string title
    required property string summary
    required property string cover
    required property string durationText
    required property var chips
    required property bool checkedToday
    required property string stateText

    implicitHeight: column.implicitHeight + 32

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 10

        Rectangle {
            radius: Theme.radiusSmall
            color: Theme.primarySoft
            Layout.fillWidth: true
            implicitHeight: 96

            Label {
                anchors.centerIn: parent
                text: card.cover
                font.pixelSize: 44
            }
            Label {
                x: 10
                y: parent.height - height - 8
                text: card.durationText
                color: Theme.primary
                font.pixelSize: Theme.fontSizeSmall
            }
        }
        Label {
            text: card.title
            color: Theme.ink
            font.pixelSize: 17
            font.bold: true
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Label {
            text: card.summary
            color: Theme.inkMuted
            font.pixelSize: 13
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Flow {
            spacing: 6
            Layout.fillWidth: true

            Repeater {
                model: card.chips

                delegate: ContentChip {
                    required property string modelData
                    text: modelData
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true

            Label {
                text: card.stateText
                color: card.checkedToday ? Theme.successText : Theme.inkMuted
                font.pixelSize: 13
                font.bold: card.checkedToday
                Layout.fillWidth: true
            }
            Label {
                text: "开始 / 详情 →"
                color: Theme.primary
                font.pixelSize: 13
                font.bold: true
            }
        }
    }
}
