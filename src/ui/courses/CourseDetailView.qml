pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Courses

// A course page ("/courses/:courseId"): the course, its numbered steps and today's check-in.
ColumnLayout {
    id: page
    objectName: "courseDetailView"

    required property CourseDetailViewModel model
    property int bottomSpace: 24
    readonly property int sidePadding: width < Theme.breakpointMedium ? 14 : width < Theme.breakpointWide ? 18 : 24
    readonly property int columnWidth: Math.min(Theme.contentMaxWidth, width - 2 * sidePadding)
    readonly property bool wide: columnWidth >= 880

    spacing: 16

    // The course's category and level are the eyebrow; its title and summary head the page.
    PageHeader {
        eyebrow: page.model.found ? page.model.eyebrow : "Courses"
        title: page.model.found ? page.model.title : "课程详情"
        lead: page.model.found ? page.model.summary : ""
        backText: "← 返回课程列表"
        Layout.fillWidth: true
        onBack: page.model.back()

        Flow {
            spacing: 6
            width: parent.width

            ContentChip {
                text: "图文跟练"
                tone: "onDark"
            }
            Repeater {
                model: page.model.found ? page.model.chips : []

                delegate: ContentChip {
                    required property string modelData
                    text: modelData
                    tone: "onDark"
                }
            }
        }
    }

    EmptyState {
        objectName: "courseNotFound"
        visible: !page.model.found
        icon: "🔍"
        message: page.model.notFoundText
        actionText: "返回课程列表"
        Layout.preferredWidth: page.columnWidth
        Layout.leftMargin: (page.width - page.columnWidth) / 2
        Layout.topMargin: 40
        onAction: page.model.backToList()
    }

    GridLayout {
        visible: page.model.found
        columns: page.wide ? 2 : 1
        columnSpacing: 16
        rowSpacing: 16
        Layout.preferredWidth: page.columnWidth
        Layout.maximumWidth: page.columnWidth
        Layout.leftMargin: (page.width - page.columnWidth) / 2

        ColumnLayout {
            spacing: 16
            Layout.fillWidth: true
            Layout.preferredWidth: 3

            Card {
                ColumnLayout {
                    width: parent.width
                    spacing: 10

                    Rectangle {
                        radius: Theme.radiusSmall
                        color: Theme.primarySoft
                        Layout.fillWidth: true
                        implicitHeight: 120

                        Label {
                            anchors.centerIn: parent
                            text: page.model.cover
                            font.pixelSize: 56
                        }
                        Label {
                            x: 12
                            y: parent.height - height - 10
                            text: page.model.durationText
                            color: Theme.primary
                            font.pixelSize: 13
                        }
                    }
                }
            }

            Card {
                ColumnLayout {
                    width: parent.width
                    spacing: 12

                    Label {
                        text: "图文跟练步骤"
                        color: Theme.ink
                        font.pixelSize: 18
                        font.bold: true
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Label {
                        text: "本课程为图文跟练（无视频资源），请按序号逐节完成；动作幅度与节奏以自己的感受为准，不赶进度。"
                        color: Theme.inkMuted
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Repeater {
                        model: page.model.steps

                        delegate: RowLayout {
                            id: step
                            required property int number
                            required property string title
                            required property string detail
                            spacing: 12
                            Layout.fillWidth: true

                            // Pinned to the top of the step however many lines its text wraps to.
                            Item {
                                implicitWidth: 30
                                Layout.fillHeight: true

                                Rectangle {
                                    width: 30
                                    height: 30
                                    radius: 15
                                    color: Theme.primary

                                    Label {
                                        anchors.centerIn: parent
                                        text: step.number
                                        color: "white"
                                        font.pixelSize: 14
                                        font.bold: true
                                    }
                                }
                            }
                            ColumnLayout {
                                spacing: 2
                                Layout.fillWidth: true

                                Label {
                                    text: step.title
                                    color: Theme.ink
                                    font.pixelSize: 15
                                    font.bold: true
                                }
                                Label {
                                    text: step.detail
                                    color: Theme.inkMuted
                                    font.pixelSize: 14
                                    wrapMode: Text.Wrap
                                    Layout.fillWidth: true
                                }
                            }
                        }
                    }
                    Label {
                        visible: text.length > 0
                        text: page.model.disclaimer
                        color: Theme.warningText
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Label {
                        text: "💡 训练前请充分热身，量力而行，如有不适立即停止。"
                        color: Theme.inkMuted
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }
        }

        // The check-in card keeps its own height beside the taller steps.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 2

        Card {
            ColumnLayout {
                width: parent.width
                spacing: 12

                Label {
                    text: "今日打卡"
                    color: Theme.ink
                    font.pixelSize: 18
                    font.bold: true
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Label {
                    text: "完成本课程跟练后可打卡；同一课程每天只计一次，日期以本机为准。"
                    color: Theme.inkMuted
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "checkInStatus"
                    text: page.model.statusIcon + " " + page.model.statusText
                    color: page.model.done ? Theme.successText : Theme.ink
                    font.pixelSize: 15
                    font.bold: true
                }
                AppButton {
                    objectName: "checkInButton"
                    text: page.model.buttonText
                    tone: "primary"
                    enabled: page.model.canCheckIn
                    Layout.fillWidth: true
                    onClicked: page.model.checkIn()
                }
                Label {
                    visible: text.length > 0
                    text: page.model.error
                    color: Theme.danger
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "checkInHistory"
                    text: page.model.hasHistory ? page.model.historyText : "暂无打卡记录，完成本课程跟练即可点亮今日 ✔"
                    color: Theme.ink
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "checkInRecent"
                    visible: page.model.hasHistory
                    text: page.model.recentText
                    color: Theme.inkMuted
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }
        Item {
            Layout.fillHeight: true
        }
        }
    }

    ColumnLayout {
        visible: page.model.found
        spacing: 8
        Layout.preferredWidth: page.columnWidth
        Layout.maximumWidth: page.columnWidth
        Layout.leftMargin: (page.width - page.columnWidth) / 2

        NoteParagraph {
            heading: "纯健身产品声明："
            body: "本课程为科梵达 Corvanta 提供的居家上肢健身、日常机能维持锻炼通用指导，属于纯健身消费产品服务，不替代也不提供任何专业健康服务。"
            Layout.fillWidth: true
        }
        NoteParagraph {
            heading: "运动安全提示："
            body: "训练前请充分热身，量力而行，如有不适立即停止。"
            Layout.fillWidth: true
        }
    }

    Item {
        implicitHeight: page.bottomSpace
        Layout.fillWidth: true
    }
}
