pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls

// One game's sessions as a table (wide windows): time, length, main result and the actions.
ColumnLayout {
    id: table

    required property var model

    signal detail(string recordId)
    signal remove(string recordId)

    spacing: 0
    Accessible.role: Accessible.Table
    Accessible.name: "训练记录"

    RowLayout {
        Layout.fillWidth: true
        Layout.bottomMargin: 6
        spacing: 12

        Repeater {
            model: [
                { title: "训练时间", share: 3 },
                { title: "训练时长", share: 2 },
                { title: "主要结果", share: 3 },
                { title: "操作", share: 2 }
            ]
            delegate: Label {
                required property var modelData
                text: modelData.title
                color: Theme.inkMuted
                font.pixelSize: 13
                font.bold: true
                Layout.fillWidth: true
                Layout.preferredWidth: modelData.share
                Accessible.role: Accessible.ColumnHeader
            }
        }
    }

    WindowedList {
        Layout.fillWidth: true
        model: table.model
        delegate: Rectangle {
            id: row

            required property string recordId
            required property string timeText
            required property string lengthText
            required property string mainResult

            width: ListView.view.width
            implicitHeight: cells.implicitHeight + 16
            color: rowHover.hovered ? Theme.pageBackground : "transparent"
            border.color: Theme.border
            border.width: 0
            Accessible.role: Accessible.Row
            Accessible.name: row.timeText + " " + row.mainResult

            HoverHandler { id: rowHover }

            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 1
                color: Theme.border
            }

            RowLayout {
                id: cells
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12

                Label { text: row.timeText; color: Theme.ink; font.pixelSize: 14; Layout.fillWidth: true; Layout.preferredWidth: 3 }
                Label { text: row.lengthText; color: Theme.ink; font.pixelSize: 14; Layout.fillWidth: true; Layout.preferredWidth: 2 }
                Label {
                    objectName: "recordMainResult"
                    text: row.mainResult
                    color: Theme.ink
                    font.pixelSize: 14
                    font.bold: true
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                    Layout.preferredWidth: 3
                }
                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    Layout.preferredWidth: 2

                    AppButton {
                        objectName: "recordDetailButton"
                        text: "详情"
                        onClicked: table.detail(row.recordId)
                    }
                    AppButton {
                        objectName: "recordDeleteButton"
                        text: "删除"
                        tone: "danger"
                        onClicked: table.remove(row.recordId)
                    }
                }
            }
        }
    }
}
