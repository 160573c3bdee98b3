pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Records

// The result of one session and the range of motion in force when it was played.
ColumnLayout {
    id: summary

    required property HistoryViewModel history

    spacing: 14

    Flow {
        Layout.fillWidth: true
        spacing: 10

        Repeater {
            model: 1
            delegate: Rectangle {
                width: effective.implicitWidth + 24
                height: effective.implicitHeight + 16
                radius: Theme.radiusSmall
                color: Theme.pageBackground
                Label {
                    id: effective
                    anchors.centerIn: parent
                    text: "有效训练时长 " + summary.history.detailDuration
                    color: Theme.ink
                    font.pixelSize: 14
                }
            }
        }
        Repeater {
            model: summary.history.detailMetrics
            delegate: Rectangle {
                id: metric
                required property string label
                required property string value
                width: metricText.implicitWidth + 24
                height: metricText.implicitHeight + 16
                radius: Theme.radiusSmall
                color: Theme.pageBackground
                Label {
                    id: metricText
                    anchors.centerIn: parent
                    text: metric.label + " " + metric.value
                    color: Theme.ink
                    font.pixelSize: 14
                }
            }
        }
    }

    Label {
        objectName: "summaryNote"
        visible: summary.history.detailNote.length > 0
        text: summary.history.detailNote
        color: Theme.inkMuted
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    GridLayout {
        columns: summary.width > 640 ? 3 : 1
        columnSpacing: 18
        rowSpacing: 12
        Layout.fillWidth: true

        Repeater {
            model: summary.history.detailSections
            delegate: ColumnLayout {
                id: section
                required property string title
                required property string lines
                spacing: 4
                Layout.fillWidth: true
                Label { text: section.title; color: Theme.ink; font.pixelSize: 14; font.bold: true }
                Label {
                    text: section.lines
                    color: Theme.inkMuted
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }
        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            Label { text: "当时活动范围"; color: Theme.ink; font.pixelSize: 14; font.bold: true }
            Label {
                objectName: "summaryProfile"
                text: summary.history.detailProfileText
                color: Theme.inkMuted
                font.pixelSize: 13
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }
}
