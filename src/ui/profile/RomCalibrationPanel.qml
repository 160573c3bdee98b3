import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Profile

// Measures the comfortable range in four directions, one after the other: guide, countdown, measuring,
// review, and a summary of all four.
Rectangle {
    id: panel
    objectName: "romPanel"

    required property CalibrationHub hub
    /// On screen: only then does the panel ask the wrist for anything.
    property bool active: true
    readonly property RomCalibrationPanelModel model: panelModel

    signal completed(var range)
    signal cancelled
    signal centerRequired

    implicitHeight: content.implicitHeight + 48
    radius: Theme.radiusMedium
    color: Theme.surface
    border.color: Theme.border

    RomCalibrationPanelModel {
        id: panelModel
        hub: panel.hub
        active: panel.active
        onCompleted: range => panel.completed(range)
        onCancelled: panel.cancelled()
        onCenterRequired: panel.centerRequired()
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 24
        spacing: 14

        // The four directions with their state: ✓ done, ● current, ○ pending.
        Flow {
            objectName: "romDirectionList"
            spacing: 8
            Layout.fillWidth: true
            Accessible.role: Accessible.List
            Accessible.name: "测量方向"

            Repeater {
                model: panelModel.directions

                delegate: Rectangle {
                    id: chip

                    required property string label
                    required property string mark

                    implicitWidth: chipText.implicitWidth + 24
                    implicitHeight: chipText.implicitHeight + 12
                    radius: height / 2
                    color: chip.mark === "●" ? Theme.primary : Theme.pageBackground
                    border.color: Theme.border
                    Accessible.role: Accessible.ListItem
                    Accessible.name: chipText.text

                    Label {
                        id: chipText
                        anchors.centerIn: parent
                        text: chip.mark + " " + chip.label
                        font.pixelSize: 13
                        color: chip.mark === "●" ? "white" : chip.mark === "✓" ? Theme.ink : Theme.inkMuted
                    }
                }
            }
        }

        Label {
            objectName: "romKicker"
            text: panelModel.kicker
            color: Theme.primary
            font.pixelSize: 13
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Label {
            objectName: "romSymbol"
            visible: text.length > 0
            text: panelModel.symbol
            font.pixelSize: 48
            font.bold: true
            color: Theme.primary
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Label {
            objectName: "romHeading"
            text: panelModel.heading
            font.pixelSize: 20
            font.bold: true
            color: Theme.ink
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Repeater {
            model: panelModel.paragraphs

            delegate: Label {
                required property string modelData

                text: modelData
                color: Theme.inkMuted
                font.pixelSize: 14
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }

        ColumnLayout {
            visible: panelModel.phase === "measuring"
            spacing: 6
            Layout.fillWidth: true
            Layout.leftMargin: Math.max(0, (content.width - 420) / 2)
            Layout.rightMargin: Math.max(0, (content.width - 420) / 2)

            AppProgressBar {
                objectName: "romProgress"
                from: 0
                to: 100
                value: panelModel.progress
                Layout.fillWidth: true
                Accessible.name: "测量进度 " + panelModel.progress + "%"
            }
            Label {
                objectName: "romLiveAngle"
                visible: text.length > 0
                text: panelModel.liveAngleText
                color: Theme.primary
                font.pixelSize: 18
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Label {
                objectName: "romProgressText"
                text: panelModel.progress + "%"
                color: Theme.inkMuted
                font.pixelSize: 12
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
        }

        // The summary: each direction's icon, label and angle.
        GridLayout {
            visible: panelModel.phase === "summary"
            columns: 2
            columnSpacing: 24
            rowSpacing: 6
            Layout.leftMargin: Math.max(0, (content.width - implicitWidth) / 2)

            Repeater {
                model: panelModel.phase === "summary" ? panelModel.directions : null

                delegate: Label {
                    required property string icon
                    required property string label
                    required property string angle

                    objectName: "romSummaryRow"
                    text: icon + " " + label + "  " + angle
                    color: Theme.ink
                    font.pixelSize: 15
                }
            }
        }

        Label {
            objectName: "romMessage"
            visible: text.length > 0
            text: panelModel.message
            color: Theme.danger
            font.pixelSize: 14
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        RowLayout {
            spacing: 10
            Layout.leftMargin: Math.max(0, (content.width - implicitWidth) / 2)

            AppButton {
                objectName: "romCancelButton"
                text: "取消测量"
                onClicked: cancelConfirm.open()
            }
            AppButton {
                objectName: "romReadyButton"
                visible: panelModel.phase === "guide"
                text: "我准备好了"
                tone: "primary"
                onClicked: panelModel.ready()
            }
            AppButton {
                objectName: "romRetryButton"
                visible: panelModel.phase === "review"
                text: "重新测量"
                onClicked: panelModel.retry()
            }
            AppButton {
                objectName: "romAcceptButton"
                visible: panelModel.phase === "review" && panelModel.resultValid
                text: "使用本次结果"
                tone: "primary"
                onClicked: panelModel.accept()
            }
            AppButton {
                objectName: "romFinishButton"
                visible: panelModel.phase === "summary"
                text: "完成并保存"
                tone: "primary"
                onClicked: panelModel.finish()
            }
        }
    }

    ConfirmDialog {
        id: cancelConfirm
        objectName: "romCancelConfirm"
        question: "确认退出个人活动范围测量吗？\n\n本次尚未完成的测量结果不会保存。"
        onAccepted: panelModel.cancel()
    }
}
