import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Records

// The result page ("/result"): the session completed last in this run.
ColumnLayout {
    id: page
    objectName: "resultView"

    required property ResultViewModel model
    property int bottomSpace: 24
    readonly property int sidePadding: width < Theme.breakpointMedium ? 14 : width < Theme.breakpointWide ? 18 : 24
    readonly property int columnWidth: Math.min(Theme.contentMaxWidth, width - 2 * sidePadding)

    spacing: 0
    Accessible.role: Accessible.Pane
    Accessible.name: page.model.heading

    PageHeader {
        eyebrow: "训练完成"
        title: page.model.heading
        lead: page.model.deviceLine
        Layout.fillWidth: true
    }

    ColumnLayout {
        spacing: 16
        Layout.preferredWidth: page.columnWidth
        Layout.maximumWidth: page.columnWidth
        Layout.leftMargin: (page.width - page.columnWidth) / 2
        Layout.topMargin: 22

        Label {
            objectName: "resultEmpty"
            visible: !page.model.hasRecord
            text: "当前会话没有可展示的结果，请从历史记录查看已保存训练。"
            color: Theme.inkMuted
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        Flow {
            visible: page.model.hasRecord
            spacing: 12
            Layout.fillWidth: true

            Repeater {
                model: page.model.metrics

                delegate: Rectangle {
                    id: metric
                    required property string label
                    required property string value

                    radius: Theme.radiusMedium
                    color: Theme.surface
                    border.color: Theme.border
                    implicitWidth: Math.max(150, metricColumn.implicitWidth + 32)
                    implicitHeight: metricColumn.implicitHeight + 28
                    Accessible.role: Accessible.StaticText
                    Accessible.name: metric.label + " " + metric.value

                    Column {
                        id: metricColumn
                        x: 16
                        y: 14
                        spacing: 4

                        Label {
                            text: metric.label
                            color: Theme.inkMuted
                            font.pixelSize: 13
                        }
                        Label {
                            text: metric.value
                            color: Theme.ink
                            font.pixelSize: 22
                            font.bold: true
                        }
                    }
                }
            }
        }

        Label {
            visible: page.model.hasRecord && !page.model.presentable
            text: "当前版本无法解析该游戏的详细结果。"
            color: Theme.inkMuted
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        Repeater {
            model: page.model.sections

            delegate: RowLayout {
                id: row
                required property string kind
                required property string label
                required property string value
                required property string detail

                spacing: 12
                Layout.fillWidth: true
                Layout.topMargin: row.kind === "heading" ? 10 : 0

                Label {
                    text: row.label
                    color: row.kind === "heading" ? Theme.ink : Theme.inkMuted
                    font.pixelSize: row.kind === "heading" ? 17 : 14
                    font.bold: row.kind === "heading"
                    Layout.preferredWidth: row.kind === "heading" ? -1 : 220
                }
                Label {
                    visible: row.kind === "item"
                    text: row.value
                    color: Theme.ink
                    font.pixelSize: 14
                }
                Label {
                    visible: text.length > 0
                    text: row.detail
                    color: Theme.inkMuted
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }

        RowLayout {
            spacing: 12

            AppButton {
                objectName: "resultBackButton"
                text: "返回训练选择"
                tone: "primary"
                onClicked: page.model.backToGames()
            }
            AppButton {
                objectName: "resultHistoryButton"
                text: "查看历史"
                onClicked: page.model.openHistory()
            }
        }
    }

    Item {
        implicitHeight: page.bottomSpace
        Layout.fillWidth: true
    }
}
