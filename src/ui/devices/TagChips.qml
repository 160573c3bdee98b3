import QtQuick
import QtQuick.Controls
import Corvanta.Theme

// Capability tag labels as chips.
Flow {
    id: chips

    property var labels: []

    spacing: 6
    visible: labels.length > 0

    Repeater {
        model: chips.labels
        delegate: Label {
            required property string modelData
            text: modelData
            font.pixelSize: 12
            color: Theme.primary
            leftPadding: 8
            rightPadding: 8
            topPadding: 2
            bottomPadding: 2
            background: Rectangle {
                radius: Theme.radiusSmall
                color: Theme.primarySoft
            }
        }
    }
}
