pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Models

// The last weeks as columns of seven days, Monday on top, with the weekdays beside them, the months
// above and what the shades mean below. It takes the focus: the arrow keys move between days (up and
// down within a week, left and right by weeks), Home and End go to the first and last day, and the
// chosen day is read out and shown under the strip, as the pointer shows the day under it.
FocusScope {
    id: strip

    required property RowListModel model
    required property string summary
    required property var months
    required property var legend
    property int weeks: months.length
    /// The chosen day (-1: none), by the keyboard or the pointer.
    property int current: -1
    /// The chosen day's label; set by that day's cell.
    property string currentText

    readonly property int labelWidth: 22
    readonly property int cell: Math.max(14, Math.min(28, Math.floor((width - labelWidth - 4 - (weeks - 1) * 4) / Math.max(1, weeks))))

    implicitHeight: column.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Table
    Accessible.name: strip.summary
    Accessible.description: strip.currentText
    Accessible.focusable: true

    Keys.onPressed: event => {
        const last = days.count - 1;
        if (last < 0)
            return;
        const from = strip.current < 0 ? last : strip.current;
        let to = -1;
        if (event.key === Qt.Key_Up)
            to = from % 7 === 0 ? from : from - 1;
        else if (event.key === Qt.Key_Down)
            to = from % 7 === 6 || from === last ? from : from + 1;
        else if (event.key === Qt.Key_Left)
            to = from - 7 >= 0 ? from - 7 : from;
        else if (event.key === Qt.Key_Right)
            to = from + 7 <= last ? from + 7 : from;
        else if (event.key === Qt.Key_Home)
            to = 0;
        else if (event.key === Qt.Key_End)
            to = last;
        if (to < 0)
            return;
        strip.current = strip.current < 0 ? last : to;
        event.accepted = true;
    }

    ColumnLayout {
        id: column
        width: strip.width
        spacing: 6

        // The months above their weeks.
        Row {
            x: strip.labelWidth + 4
            spacing: 4
            Layout.leftMargin: strip.labelWidth + 4

            Repeater {
                model: strip.months
                delegate: Label {
                    id: monthLabel
                    required property string modelData
                    width: strip.cell
                    text: monthLabel.modelData
                    color: Theme.inkMuted
                    font.pixelSize: Theme.fontSizeSmall
                    // A month name may run on over the next, empty week.
                    clip: false
                }
            }
        }

        Row {
            spacing: 4

            Column {
                spacing: 4
                width: strip.labelWidth

                Repeater {
                    model: ["一", "二", "三", "四", "五", "六", "日"]
                    delegate: Label {
                        id: weekdayLabel
                        required property string modelData
                        width: strip.labelWidth
                        height: strip.cell
                        text: weekdayLabel.modelData
                        color: Theme.inkMuted
                        font.pixelSize: Theme.fontSizeSmall
                        verticalAlignment: Text.AlignVCenter
                        Accessible.ignored: true
                    }
                }
            }

            Item {
                width: grid.width
                height: grid.height

                Grid {
                    id: grid
                    rows: 7
                    flow: Grid.TopToBottom
                    spacing: 4

                    Repeater {
                        id: days
                        model: strip.model
                        delegate: Rectangle {
                            id: dayCell
                            required property int index
                            required property string label
                            required property string level
                            readonly property bool chosen: strip.current === dayCell.index

                            onChosenChanged: if (chosen) strip.currentText = dayCell.label

                            width: strip.cell
                            height: strip.cell
                            radius: 4
                            // Deeper for longer training: the primary colour over its pale tint at growing strength.
                            color: Qt.tint(Theme.primarySoft, Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, Number(dayCell.level) / 3))
                            border.width: 2
                            border.color: dayCell.chosen ? Theme.ink : "transparent"
                            Accessible.role: Accessible.Cell
                            Accessible.name: dayCell.label

                            HoverHandler {
                                onHoveredChanged: if (hovered) strip.current = dayCell.index
                            }
                        }
                    }
                }

                FocusRing {
                    shown: strip.activeFocus
                    cornerRadius: 4
                }
            }
        }

        Label {
            objectName: "calendarCurrent"
            text: strip.currentText.length > 0 ? strip.currentText : "用方向键或指针查看每一天"
            color: strip.currentText.length > 0 ? Theme.primary : Theme.inkMuted
            font.pixelSize: 13
            Layout.fillWidth: true
        }

        // The four shades and what they stand for.
        Flow {
            spacing: 12
            Layout.fillWidth: true

            Repeater {
                model: strip.legend
                delegate: Row {
                    id: legendItem
                    required property string modelData
                    required property int index
                    spacing: 6

                    Rectangle {
                        width: 14
                        height: 14
                        radius: 3
                        anchors.verticalCenter: parent.verticalCenter
                        color: Qt.tint(Theme.primarySoft, Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, legendItem.index / 3))
                    }
                    Label {
                        text: legendItem.modelData
                        color: Theme.inkMuted
                        font.pixelSize: Theme.fontSizeSmall
                    }
                }
            }
        }
    }
}
