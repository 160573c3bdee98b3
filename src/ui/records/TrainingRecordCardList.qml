pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls

// One game's sessions as cards (narrow windows).
ColumnLayout {
    id: list

    required property var model

    signal detail(string recordId)
    signal remove(string recordId)

    spacing: 12
    Accessible.role: Accessible.List
    Accessible.name: "训练记录"

    WindowedList {
        Layout.fillWidth: true
        model: list.model
        spacing: 12
        delegate: Rectangle {
            id: card

            required property string recordId
            required property string timeText
            required property string lengthText
            required property string mainResult

            width: ListView.view.width
            implicitHeight: body.implicitHeight + 28
            radius: Theme.radiusMedium
            color: Theme.surface
            border.color: Theme.border
            Accessible.role: Accessible.ListItem
            Accessible.name: card.timeText + " " + card.mainResult

            ColumnLayout {
                id: body
                anchors.fill: parent
                anchors.margins: 14
                spacing: 8

                GridLayout {
                    columns: 2
                    columnSpacing: 12
                    rowSpacing: 4
                    Layout.fillWidth: true

                    Label { text: "训练时间"; color: Theme.inkMuted; font.pixelSize: 13 }
                    Label { text: card.timeText; color: Theme.ink; font.pixelSize: 14; Layout.fillWidth: true }
                    Label { text: "有效时长"; color: Theme.inkMuted; font.pixelSize: 13 }
                    Label { text: card.lengthText; color: Theme.ink; font.pixelSize: 14; Layout.fillWidth: true }
                    Label { text: "主要结果"; color: Theme.inkMuted; font.pixelSize: 13 }
                    Label {
                        objectName: "recordMainResult"
                        text: card.mainResult
                        color: Theme.ink
                        font.pixelSize: 14
                        font.bold: true
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
                RowLayout {
                    spacing: 8
                    AppButton {
                        objectName: "recordDetailButton"
                        text: "查看详情"
                        tone: "primary"
                        onClicked: list.detail(card.recordId)
                    }
                    AppButton {
                        objectName: "recordDeleteButton"
                        text: "删除"
                        tone: "dangerQuiet"
                        onClicked: list.remove(card.recordId)
                    }
                }
            }
        }
    }
}
