pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Courses

// The course list ("/courses"): check-in summary, category filter and course cards.
ColumnLayout {
    id: page
    objectName: "coursesHomeView"

    required property CoursesHomeViewModel model
    property int bottomSpace: 24
    readonly property int sidePadding: width < Theme.breakpointMedium ? 14 : width < Theme.breakpointWide ? 18 : 24
    readonly property int columnWidth: Math.min(Theme.contentMaxWidth, width - 2 * sidePadding)
    readonly property int cardColumns: Math.max(1, Math.min(3, Math.floor((columnWidth + 16) / 316)))

    spacing: 0

    PageHeader {
        eyebrow: "Courses"
        title: "课程训练"
        lead: "居家上肢健身 · 主动发力 · 按自己的节奏跟练"
        Layout.fillWidth: true

        Flow {
            spacing: 8
            width: parent.width

            Repeater {
                model: ["图文跟练", "热身再练", "量力而行"]

                delegate: ContentChip {
                    required property string modelData
                    text: modelData
                    tone: "onDark"
                }
            }
        }
    }

    ColumnLayout {
        spacing: 18
        Layout.preferredWidth: page.columnWidth
        Layout.maximumWidth: page.columnWidth
        Layout.leftMargin: (page.width - page.columnWidth) / 2
        Layout.topMargin: 20

        Rectangle {
            objectName: "checkInBar"
            radius: Theme.radiusMedium
            color: Theme.surface
            border.color: Theme.border
            Layout.fillWidth: true
            implicitHeight: barColumn.implicitHeight + 28
            Accessible.role: Accessible.Grouping
            Accessible.name: "训练打卡汇总"

            ColumnLayout {
                id: barColumn
                x: 18
                y: 14
                width: parent.width - 36
                spacing: 10

                RowLayout {
                    spacing: 12
                    Layout.fillWidth: true

                    Repeater {
                        model: [
                            { label: "📅 今日已打卡", value: page.model.todayCount, unit: " 次", name: "checkInToday" },
                            { label: "🔥 连续打卡", value: page.model.streak, unit: " 天", name: "checkInStreak" },
                            { label: "🏅 累计打卡", value: page.model.total, unit: " 次", name: "checkInTotal" }
                        ]

                        delegate: ColumnLayout {
                            id: stat
                            required property var modelData
                            spacing: 2
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1

                            Label {
                                text: stat.modelData.label
                                color: Theme.inkMuted
                                font.pixelSize: 13
                            }
                            Label {
                                objectName: stat.modelData.name
                                text: stat.modelData.value + stat.modelData.unit
                                color: Theme.ink
                                font.pixelSize: 22
                                font.bold: true
                                Accessible.role: Accessible.StaticText
                                Accessible.name: stat.modelData.label + " " + text
                            }
                        }
                    }
                }
                Label {
                    objectName: "checkInNote"
                    text: page.model.storageNote
                    color: Theme.inkMuted
                    font.pixelSize: Theme.fontSizeSmall
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }

        Flow {
            spacing: 8
            Layout.fillWidth: true
            Accessible.role: Accessible.Grouping
            Accessible.name: "按分类筛选课程"

            Repeater {
                model: page.model.categories

                delegate: AppButton {
                    id: chip
                    required property string label
                    required property bool selected
                    objectName: "courseCategory"
                    text: chip.label
                    tone: chip.selected ? "primary" : "default"
                    implicitHeight: 34
                    onClicked: page.model.selectCategory(chip.label)
                }
            }
        }

        GridLayout {
            visible: !page.model.empty
            columns: page.cardColumns
            columnSpacing: 16
            rowSpacing: 16
            Layout.fillWidth: true

            Repeater {
                model: page.model.courses

                delegate: CourseCardDelegate {
                    id: courseCard
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.fillHeight: true
                    onClicked: page.model.openCourse(courseCard.courseId)
                }
            }
        }

        EmptyState {
            objectName: "coursesEmpty"
            visible: page.model.empty
            icon: "🧘"
            message: "该分类下暂时没有课程，先看看其他分类吧。"
            actionText: "查看全部课程"
            Layout.fillWidth: true
            Layout.topMargin: 24
            onAction: page.model.selectCategory("全部")
        }

        NoteParagraph {
            heading: "纯健身产品声明："
            body: "科梵达 Corvanta 课程仅提供居家上肢健身、日常机能维持锻炼的通用健身指导，属于纯健身消费产品服务，不替代也不提供任何专业健康服务。"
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
