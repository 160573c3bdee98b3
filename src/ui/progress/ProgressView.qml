import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Progress

// Progress over time: training days, minutes per week, the range of motion and every game's trends,
// and the one-page report to hand to a therapist.
ColumnLayout {
    id: page

    required property ProgressViewModel progress
    property int bottomSpace: 24

    /// "← 返回" to where the page was opened from.
    signal backRequested

    readonly property int contentWidth: Math.min(Theme.contentMaxWidth, page.width - 2 * hero.sidePadding)

    spacing: 0
    Accessible.role: Accessible.Pane
    Accessible.name: "训练进展"

    Component.onCompleted: page.progress.load()

    PageHeader {
        id: hero
        eyebrow: "Progress"
        title: "训练进展"
        lead: page.progress.hasData ? page.progress.totalsText : "每周训练、各游戏成绩和活动范围的变化。"
        backText: "← 返回"
        Layout.fillWidth: true
        onBack: page.backRequested()

        Row {
            visible: page.progress.hasData
            spacing: 12
            AppButton {
                objectName: "exportReportButton"
                text: page.progress.exportButtonText
                enabled: !page.progress.exporting
                onClicked: page.progress.exportReport()
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: Math.max(hero.sidePadding, (page.width - Theme.contentMaxWidth) / 2)
        Layout.rightMargin: Layout.leftMargin
        Layout.topMargin: 20
        spacing: 16

        Label {
            objectName: "progressError"
            visible: page.progress.errorText.length > 0
            text: page.progress.errorText
            color: Theme.danger
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            objectName: "exportMessage"
            visible: page.progress.exportMessage.length > 0
            text: page.progress.exportMessage
            color: page.progress.exportFailed ? Theme.danger : Theme.successText
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Spinner {
            objectName: "progressLoading"
            visible: running
            running: page.progress.loading
            Accessible.name: "正在加载训练进展"
        }

        ColumnLayout {
            objectName: "progressEmpty"
            visible: !page.progress.loading && !page.progress.hasData
            spacing: 12
            Layout.fillWidth: true

            Label {
                text: page.progress.emptyText
                color: Theme.inkMuted
                font.pixelSize: 15
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            Item {
                implicitHeight: startButton.implicitHeight
                Layout.fillWidth: true

                AppButton {
                    id: startButton
                    text: "去训练"
                    tone: "primary"
                    anchors.horizontalCenter: parent.horizontalCenter
                    onClicked: page.progress.startTraining()
                }
            }
        }

        ColumnLayout {
            objectName: "progressContent"
            visible: page.progress.hasData
            spacing: 16
            Layout.fillWidth: true

            Rectangle {
                implicitHeight: stripColumn.implicitHeight + 32
                radius: Theme.radiusMedium
                color: Theme.surface
                border.color: Theme.border
                Layout.fillWidth: true

                ColumnLayout {
                    id: stripColumn
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 8

                    Label {
                        text: "训练日历 · " + page.progress.calendarSummary
                        color: Theme.ink
                        font.pixelSize: 15
                        font.bold: true
                    }
                    TrainingDayStrip {
                        objectName: "trainingDayStrip"
                        model: page.progress.calendar
                        summary: page.progress.calendarSummary
                        months: page.progress.calendarMonths
                        legend: page.progress.calendarLegend
                        Layout.fillWidth: true
                    }
                }
            }

            RowLayout {
                spacing: 8
                Label {
                    text: "成绩趋势："
                    color: Theme.ink
                    font.pixelSize: 14
                }
                AppButton {
                    objectName: "weeklyButton"
                    text: "按周平均"
                    tone: page.progress.weekly ? "primary" : "default"
                    Accessible.checkable: true
                    Accessible.checked: page.progress.weekly
                    onClicked: page.progress.weekly = true
                }
                AppButton {
                    objectName: "perSessionButton"
                    text: "按每次训练"
                    tone: page.progress.weekly ? "default" : "primary"
                    Accessible.checkable: true
                    Accessible.checked: !page.progress.weekly
                    onClicked: page.progress.weekly = false
                }
            }

            GridLayout {
                objectName: "progressCharts"
                columns: page.contentWidth >= 760 ? 2 : 1
                columnSpacing: 16
                rowSpacing: 16
                Layout.fillWidth: true

                Repeater {
                    model: page.progress.charts
                    delegate: ProgressChartCard {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                    }
                }
            }
        }

        Item {
            implicitHeight: page.bottomSpace
            Layout.fillWidth: true
        }
    }
}
