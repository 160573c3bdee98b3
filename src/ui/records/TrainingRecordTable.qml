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

    /// The four columns' shares of the width; header and rows take their widths from the same place, so
    /// every heading stands over its cells.
    readonly property var shares: [3, 2, 3, 2]
    readonly property int gap: 12

    function columnWidth(column: int): real {
        return (table.width - 3 * table.gap) * table.shares[column] / 10;
    }

    Row {
        Layout.fillWidth: true
        Layout.bottomMargin: 6
        spacing: table.gap

        Repeater {
            model: ["训练时间", "训练时长", "主要结果", "操作"]
            delegate: Label {
                required property string modelData
                required property int index
                objectName: "recordColumn" + index
                width: table.columnWidth(index)
                text: modelData
                color: Theme.inkMuted
                font.pixelSize: 13
                font.bold: true
                Accessible.role: Accessible.ColumnHeader
                Accessible.name: text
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

            Row {
                id: cells
                anchors.verticalCenter: parent.verticalCenter
                spacing: table.gap

                Label {
                    width: table.columnWidth(0)
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.timeText
                    color: Theme.ink
                    font.pixelSize: 14
                }
                Label {
                    objectName: "recordLength"
                    width: table.columnWidth(1)
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.lengthText
                    color: Theme.ink
                    font.pixelSize: 14
                }
                Label {
                    objectName: "recordMainResult"
                    width: table.columnWidth(2)
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.mainResult
                    color: Theme.ink
                    font.pixelSize: 14
                    font.bold: true
                    elide: Text.ElideRight
                }
                Row {
                    objectName: "recordActions"
                    width: table.columnWidth(3)
                    spacing: 8

                    AppButton {
                        objectName: "recordDetailButton"
                        text: "详情"
                        onClicked: table.detail(row.recordId)
                    }
                    AppButton {
                        objectName: "recordDeleteButton"
                        text: "删除"
                        tone: "dangerQuiet"
                        onClicked: table.remove(row.recordId)
                    }
                }
            }
        }
    }
}
