import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Settings

// The "声音" card: how loud the games' cues are, and a switch that silences them.
SettingsCard {
    id: card

    required property SettingsHub hub

    objectName: "soundCard"
    title: "声音"

    SoundSettingsModel {
        id: sound
        hub: card.hub
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        Label {
            id: volumeLabel
            text: "音量"
            color: Theme.ink
        }
        Slider {
            id: volumeSlider
            objectName: "soundVolumeSlider"
            from: 0
            to: 100
            stepSize: 5
            value: sound.volume
            enabled: sound.available && !sound.muted
            focusPolicy: Qt.StrongFocus
            Accessible.name: volumeLabel.text
            Layout.fillWidth: true
            Layout.maximumWidth: 360
            // Also when assistive technology sets the value, which does not count as a move.
            onValueChanged: if (Math.round(value) !== sound.volume) sound.volume = Math.round(value)

            background: Rectangle {
                x: volumeSlider.leftPadding
                y: volumeSlider.topPadding + (volumeSlider.availableHeight - height) / 2
                implicitWidth: 200
                implicitHeight: 6
                width: volumeSlider.availableWidth
                height: implicitHeight
                radius: 3
                color: Theme.border

                Rectangle {
                    width: volumeSlider.visualPosition * parent.width
                    height: parent.height
                    radius: 3
                    color: volumeSlider.enabled ? Theme.primary : Theme.inkMuted
                }
            }
            handle: Rectangle {
                x: volumeSlider.leftPadding + volumeSlider.visualPosition * (volumeSlider.availableWidth - width)
                y: volumeSlider.topPadding + (volumeSlider.availableHeight - height) / 2
                implicitWidth: 20
                implicitHeight: 20
                radius: 10
                color: Theme.surface
                border.width: 2
                border.color: volumeSlider.enabled ? Theme.primary : Theme.inkMuted

                FocusRing {
                    shown: volumeSlider.visualFocus
                    cornerRadius: 10
                }
            }
        }
        Label {
            objectName: "soundVolumeText"
            text: sound.volumeText
            color: Theme.inkMuted
            Layout.minimumWidth: 40
        }
    }
    AppSwitch {
        objectName: "soundMuteSwitch"
        text: "静音"
        checked: sound.muted
        enabled: sound.available
        onToggled: sound.muted = checked
        Layout.fillWidth: true
    }
    Label {
        objectName: "soundNote"
        text: "训练中的倒计时、金币、碰撞、到达目标和完成都会有简短的提示音；历史回放默认静音。"
        color: Theme.inkMuted
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
}
