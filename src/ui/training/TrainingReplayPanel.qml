pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Training

// The replay of one training record: the display mode tabs, the game's replay drawing and, in the
// dynamic view, the playback controls. Which of them shows, and every text, comes from the model.
Item {
    id: panel

    required property GameRegistryHandle registry
    required property var record
    /// The smallest picture still worth watching; below its natural size the picture gives way first,
    /// so the tabs and the playback controls stay in view however little room the panel gets.
    readonly property int smallestPicture: 200
    readonly property int minimumHeight: panelModel.showsPlayer
        ? playerColumn.implicitHeight - playerHost.naturalHeight + Math.min(smallestPicture, playerHost.naturalHeight)
        : messageLabel.implicitHeight

    implicitHeight: panelModel.showsPlayer ? playerColumn.implicitHeight : messageLabel.implicitHeight

    TrainingReplayPanelModel {
        id: panelModel
        registry: panel.registry
        record: panel.record
        host: playerHost
    }

    ColumnLayout {
        id: playerColumn

        width: parent.width
        height: parent.height
        spacing: 12
        visible: panelModel.showsPlayer

        Row {
            spacing: 8
            Accessible.role: Accessible.PageTabList
            Accessible.name: "回放显示方式"

            Repeater {
                model: [
                    { mode: "dynamic", label: "动态回放" },
                    { mode: "trajectory", label: "完整轨迹" }
                ]
                delegate: AppButton {
                    required property var modelData

                    text: modelData.label
                    tone: panelModel.mode === modelData.mode ? "primary" : "default"
                    checkable: true
                    checked: panelModel.mode === modelData.mode
                    Accessible.role: Accessible.PageTab
                    onClicked: panelModel.mode = modelData.mode
                }
            }
        }

        Item {
            id: playerHost
            objectName: "replayPicture"

            readonly property int naturalHeight: Math.round(Math.max(240, Math.min(520, width * 0.6)))

            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: naturalHeight
            Layout.minimumHeight: Math.min(panel.smallestPicture, naturalHeight)
            clip: true
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            visible: panelModel.showsControls

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                AppButton {
                    text: panelModel.playButtonText
                    tone: "primary"
                    onClicked: panelModel.togglePlay()
                }
                AppButton {
                    text: "重新开始"
                    onClicked: panelModel.restart()
                }
                Slider {
                    Layout.fillWidth: true
                    from: 0
                    to: Math.max(0, panelModel.durationMs)
                    value: panelModel.currentTimeMs
                    Accessible.name: "回放进度"
                    onMoved: panelModel.seek(value)
                }
                Label {
                    text: panelModel.timeText
                    color: Theme.inkMuted
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                }
            }

            Row {
                spacing: 6
                Accessible.role: Accessible.Grouping
                Accessible.name: "播放速度"

                Repeater {
                    model: [0.5, 1, 2]
                    delegate: AppButton {
                        required property real modelData

                        text: modelData + "x"
                        checkable: true
                        checked: panelModel.playbackRate === modelData
                        tone: checked ? "primary" : "default"
                        onClicked: panelModel.setPlaybackRate(modelData)
                    }
                }
            }
        }

        Label {
            Layout.fillWidth: true
            visible: panelModel.showsTrajectoryNote
            text: "完整轨迹展示训练当时保存的二维运动事实，不重新执行游戏判定。"
            wrapMode: Text.WordWrap
            color: Theme.inkMuted
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }
    }

    Label {
        id: messageLabel

        width: parent.width
        visible: !panelModel.showsPlayer
        text: panelModel.message
        wrapMode: Text.WordWrap
        color: panelModel.messageIsError ? Theme.danger : Theme.inkMuted
        font.family: Theme.fontFamily
        font.pixelSize: 14
    }
}
