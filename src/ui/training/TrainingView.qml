import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Devices
import Corvanta.Profile
import Corvanta.Training

// The training page ("/training/:gameId"): a toolbar with the HUD and the session's buttons over the
// game, covered by the neutral-pose guide or the device panel whenever the session is not playing.
Item {
    id: page
    objectName: "trainingView"

    required property TrainingHub hub
    required property CalibrationHub calibrationHub
    required property DeviceConnectionHub connectionHub
    /// The visible height; the game fills what the toolbar leaves.
    property int viewportHeight: 720
    readonly property TrainingViewModel model: viewModel

    implicitHeight: viewportHeight
    Accessible.role: Accessible.Pane
    Accessible.name: viewModel.eyebrow

    TrainingViewModel {
        id: viewModel
        hub: page.hub
        gameHost: gameHost
    }

    Component.onCompleted: viewModel.start()

    // Both end buttons ask first once a session is under way, since what was played is not kept.
    function requestEnd() {
        if (viewModel.endNeedsConfirmation)
            endConfirmation.open();
        else
            viewModel.endTraining();
    }

    Rectangle {
        id: toolbar
        objectName: "trainingToolbar"
        visible: !page.hub.mobileLayout
        width: parent.width
        height: visible ? toolbarRow.implicitHeight + 24 : 0
        color: Theme.surface
        border.color: Theme.border

        RowLayout {
            id: toolbarRow
            x: 18
            width: parent.width - 36
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16

            ColumnLayout {
                spacing: 2

                Label {
                    objectName: "trainingEyebrow"
                    text: viewModel.eyebrow
                    color: Theme.inkMuted
                    font.pixelSize: 13
                }
                Label {
                    objectName: "pageTitle"
                    text: viewModel.heading
                    color: Theme.ink
                    font.pixelSize: 20
                    font.bold: true
                }
                Label {
                    visible: text.length > 0
                    text: viewModel.subtitle
                    color: Theme.inkMuted
                    font.pixelSize: 13
                }
            }
            // Pushes the scoreboard and the actions to the right edge; the labels above keep their width.
            Item {
                Layout.fillWidth: true
            }
            Label {
                objectName: "trainingScoreboard"
                text: viewModel.scoreboard.length > 0 ? viewModel.scoreboard + "　" + viewModel.stateLabel : viewModel.stateLabel
                color: Theme.ink
                font.pixelSize: 14
                Accessible.role: Accessible.StatusBar
                Accessible.name: text
            }
            Label {
                objectName: "ghostLine"
                visible: text.length > 0
                text: viewModel.ghostLine
                color: Theme.ink
                font.pixelSize: 14
                font.bold: true
                Accessible.role: Accessible.StatusBar
                Accessible.name: text
            }
            AppSwitch {
                objectName: "ghostSwitch"
                text: "与最佳成绩同场"
                // Off until a stored session of this game and configuration is ready to race.
                enabled: viewModel.ghostAvailable
                checked: viewModel.ghostEnabled
                onToggled: viewModel.ghostEnabled = checked
            }
            AppButton {
                objectName: "soundButton"
                text: "静音"
                checkable: true
                checked: viewModel.soundMuted
                // Filled while the games are silent, so the state reads at a glance.
                tone: checked ? "primary" : "default"
                onClicked: viewModel.toggleSound()
            }
            AppButton {
                objectName: "pauseButton"
                text: viewModel.pauseButtonText
                enabled: viewModel.canPause
                onClicked: viewModel.togglePause()
            }
            AppButton {
                objectName: "endTrainingButton"
                text: "结束训练"
                tone: "danger"
                onClicked: page.requestEnd()
            }
            // The compact status in the top right corner, where the recovery panel's text points.
            DeviceConnectionStatus {
                objectName: "trainingConnection"
                compact: true
                hub: page.connectionHub
            }
        }
    }

    ConfirmDialog {
        id: endConfirmation
        objectName: "endTrainingConfirmation"
        eyebrow: "Training"
        heading: "结束训练"
        question: "确认结束当前训练吗？\n\n当前未完成的训练不会保存。"
        confirmText: "结束训练"
        confirmTone: "danger"
        onAccepted: viewModel.endTraining()
    }

    Item {
        id: gameHost
        objectName: "gameHost"
        anchors.top: toolbar.bottom
        anchors.bottom: messages.top
        width: parent.width
    }

    MobileTrainingHud {
        // Above the recovery overlay too, so "结束" stays reachable while the game waits.
        z: 1
        visible: page.hub.mobileLayout
        width: parent.width
        model: viewModel
        connectionHub: page.connectionHub
        onEndRequested: page.requestEnd()
    }

    Rectangle {
        objectName: "trainingOverlay"
        visible: viewModel.overlay.length > 0
        anchors.fill: gameHost
        color: Theme.backdrop

        Loader {
            anchors.centerIn: parent
            width: Math.min(Theme.dialogMaxWidth, parent.width - 32)
            active: viewModel.overlay === "guide"
            // Qt 6.4's linter cannot see this file's ids from inside a component; they resolve at run time.
            // qmllint disable unqualified
            sourceComponent: CenterCalibrationGuide {
                hub: page.calibrationHub
                onCompleted: viewModel.centerConfirmed()
            }
            // qmllint enable unqualified
        }

        Rectangle {
            objectName: "devicePanel"
            visible: viewModel.overlay === "device"
            anchors.centerIn: parent
            width: Math.min(Theme.dialogMaxWidth, parent.width - 32)
            implicitHeight: panelColumn.implicitHeight + 48
            radius: Theme.radiusMedium
            color: Theme.surface

            ColumnLayout {
                id: panelColumn
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 12

                Label {
                    objectName: "devicePanelHeading"
                    text: viewModel.overlayHeading
                    color: Theme.ink
                    font.pixelSize: 20
                    font.bold: true
                    Layout.fillWidth: true
                }
                Label {
                    text: viewModel.overlayText
                    color: Theme.inkMuted
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                AppButton {
                    objectName: "reconnectButton"
                    text: "重新连接"
                    tone: "primary"
                    onClicked: viewModel.reconnect()
                }
            }
        }
    }

    Column {
        id: messages
        anchors.bottom: parent.bottom
        width: parent.width
        padding: visibleChildren.length > 0 ? 8 : 0

        Label {
            objectName: "trainingError"
            visible: text.length > 0
            text: viewModel.errorText
            color: Theme.danger
            x: 18
            width: parent.width - 36
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        Label {
            visible: text.length > 0
            text: viewModel.displayHint
            color: Theme.inkMuted
            x: 18
            width: parent.width - 36
            wrapMode: Text.Wrap
        }
    }
}
