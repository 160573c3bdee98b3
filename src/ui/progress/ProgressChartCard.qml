import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Progress

// One chart with its title and the change it shows. The chart takes focus: the arrow keys walk its
// values, the pointer shows the value under it, and the value is read out as the chart's description.
Rectangle {
    id: card

    required property string section
    required property string title
    required property string caption
    required property string summary
    required property var chart

    implicitHeight: column.implicitHeight + 32
    radius: Theme.radiusMedium
    color: Theme.surface
    border.color: Theme.border

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 6

        Label {
            text: card.section + " · " + card.title
            color: Theme.ink
            font.pixelSize: 15
            font.bold: true
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Label {
            text: trend.currentText.length > 0 ? trend.currentText : card.caption
            color: trend.currentText.length > 0 ? Theme.primary : Theme.inkMuted
            font.pixelSize: 13
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        TrendChart {
            id: trend
            objectName: "trendChart"
            chart: card.chart
            activeFocusOnTab: true
            Layout.fillWidth: true
            Layout.preferredHeight: 150
            Accessible.role: Accessible.Chart
            Accessible.name: card.section + " · " + card.title
            Accessible.description: currentText.length > 0 ? currentText : card.summary
            Accessible.focusable: true

            FocusRing {
                shown: trend.activeFocus
                cornerRadius: 4
            }
        }
    }
}
