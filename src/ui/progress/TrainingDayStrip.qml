import QtQuick
import QtQuick.Controls
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Models

// The last weeks as columns of seven days, Monday on top; a day's colour says how long was trained.
Item {
    id: strip

    required property RowListModel model
    required property string summary
    property int weeks: 12

    readonly property int cell: Math.max(14, Math.min(28, Math.floor((width - (weeks - 1) * 4) / weeks)))

    implicitHeight: grid.height
    Accessible.role: Accessible.Table
    Accessible.name: strip.summary

    Grid {
        id: grid
        rows: 7
        flow: Grid.TopToBottom
        spacing: 4

        Repeater {
            model: strip.model
            // Qt 6.4's linter cannot see this file's ids from inside the delegate; they resolve at run time.
            // qmllint disable unqualified
            delegate: Rectangle {
                id: dayCell
                required property string label
                required property string level

                width: strip.cell
                height: strip.cell
                radius: 4
                // Deeper for longer training: the primary colour over its pale tint at growing strength.
                color: Qt.tint(Theme.primarySoft, Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, Number(dayCell.level) / 3))
                border.color: hover.hovered ? Theme.ink : "transparent"
                Accessible.role: Accessible.Cell
                Accessible.name: dayCell.label
                ToolTip.visible: hover.hovered
                ToolTip.text: dayCell.label

                HoverHandler {
                    id: hover
                }
            }
            // qmllint enable unqualified
        }
    }
}
