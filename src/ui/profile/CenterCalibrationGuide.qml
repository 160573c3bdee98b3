import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Profile

// Confirms the user's neutral wrist pose: a one-second zero calibration with its progress. Used by the
// measurement page and by the training page.
Rectangle {
    id: guide
    objectName: "centerGuide"

    required property CalibrationHub hub
    readonly property CenterCalibrationGuideModel model: guideModel

    signal completed
    signal failed

    implicitHeight: content.implicitHeight + 48
    radius: Theme.radiusMedium
    color: Theme.surface
    border.color: Theme.border

    CenterCalibrationGuideModel {
        id: guideModel
        hub: guide.hub
        onCompleted: guide.completed()
        onFailed: guide.failed()
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 24
        spacing: 14

        Label {
            text: "◎"
            font.pixelSize: 40
            color: guideModel.step === "failed" ? Theme.danger : Theme.primary
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
            Accessible.ignored: true
        }
        Label {
            objectName: "centerHeading"
            text: guideModel.heading
            font.pixelSize: 20
            font.bold: true
            color: Theme.ink
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Label {
            objectName: "centerText"
            text: guideModel.text
            color: Theme.inkMuted
            font.pixelSize: 14
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        ColumnLayout {
            visible: guideModel.step === "calibrating"
            spacing: 6
            Layout.fillWidth: true
            Layout.leftMargin: Math.max(0, (content.width - 420) / 2)
            Layout.rightMargin: Math.max(0, (content.width - 420) / 2)

            AppProgressBar {
                objectName: "centerProgress"
                from: 0
                to: 100
                value: guideModel.progress
                Layout.fillWidth: true
                Accessible.name: "确认进度 " + guideModel.progress + "%"
            }
            Label {
                text: guideModel.progress + "%"
                color: Theme.inkMuted
                font.pixelSize: 12
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
        }
        // Centred in a row of its own: a button wider than its text keeps its middle where the panel's is.
        Item {
            visible: startButton.text.length > 0
            implicitHeight: startButton.implicitHeight
            Layout.fillWidth: true

            AppButton {
                id: startButton
                objectName: "centerStartButton"
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.max(180, implicitWidth)
                text: guideModel.buttonText
                tone: "primary"
                onClicked: guideModel.start()
            }
        }
    }
}
