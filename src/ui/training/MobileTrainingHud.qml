import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Devices
import Corvanta.Training

// The phone's overlay in place of the desktop toolbar: the HUD as pills while the game runs, the compact
// device pill, pause/continue while the page may pause, and "结束".
Item {
    id: hud
    objectName: "mobileTrainingHud"

    required property TrainingViewModel model
    required property DeviceConnectionHub connectionHub

    implicitHeight: bar.implicitHeight + 16

    RowLayout {
        id: bar
        x: 8
        y: 8
        width: parent.width - 16
        spacing: 8

        Flow {
            spacing: 6
            Layout.fillWidth: true
            visible: hud.model.pageState === "playing"

            Repeater {
                model: hud.model.hudPills

                Rectangle {
                    id: pill
                    required property string modelData
                    implicitWidth: pillText.implicitWidth + 20
                    implicitHeight: pillText.implicitHeight + 10
                    radius: height / 2
                    color: Theme.surface
                    border.color: Theme.border
                    Accessible.role: Accessible.StaticText
                    Accessible.name: pill.modelData

                    Label {
                        id: pillText
                        anchors.centerIn: parent
                        text: pill.modelData
                        color: Theme.ink
                        font.pixelSize: 13
                    }
                }
            }
        }
        Item {
            Layout.fillWidth: true
            visible: hud.model.pageState !== "playing"
        }
        DeviceConnectionStatus {
            compact: true
            hub: hud.connectionHub
        }
        AppButton {
            objectName: "mobilePauseButton"
            visible: hud.model.canPause
            text: hud.model.pauseButtonText
            onClicked: hud.model.togglePause()
        }
        AppButton {
            objectName: "mobileEndButton"
            text: "结束"
            tone: "danger"
            onClicked: hud.model.endTraining()
        }
    }
}
