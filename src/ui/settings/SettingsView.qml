import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Settings
import Corvanta.Updates

// The settings page ("/mine/settings"): the personal range of motion, the training difficulty, the
// games' sound, the update settings, backup and restore, and the way into the diagnostics.
SettingsPage {
    id: page

    required property SettingsHub hub
    required property UpdateSettingsCardModel updateSettings

    objectName: "settingsView"
    eyebrow: "Settings"
    title: "设置"

    SettingsViewModel {
        id: settings
        hub: page.hub
    }

    SettingsCard {
        objectName: "rangeCard"
        title: "个人活动范围"

        Label {
            objectName: "rangeNote"
            visible: !settings.measured
            text: settings.note
            color: Theme.inkMuted
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            objectName: "measuredRangeLine"
            visible: settings.measured
            text: settings.measuredLine
            color: Theme.ink
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            objectName: "activeRangeLine"
            visible: settings.measured
            text: settings.activeLine
            color: Theme.ink
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            objectName: "ratioLine"
            visible: settings.measured
            text: settings.ratioLine
            color: Theme.inkMuted
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        AppButton {
            objectName: "measureButton"
            text: settings.measureButtonText
            tone: "primary"
            onClicked: settings.measure()
        }
    }

    SettingsCard {
        objectName: "difficultyCard"
        title: "训练难度"

        AppSwitch {
            objectName: "adaptiveDifficultySwitch"
            text: "自适应难度"
            checked: settings.adaptiveDifficulty
            onToggled: settings.adaptiveDifficulty = checked
            Layout.fillWidth: true
        }
        Label {
            objectName: "adaptiveDifficultyNote"
            text: "根据最近的训练表现，自动微调目标距离或容差，使成功率保持在约 80%。"
            color: Theme.inkMuted
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    SoundSettingsCard {
        hub: page.hub
    }

    UpdateSettingsCard {
        model: page.updateSettings
        Layout.fillWidth: true
    }

    BackupCard {
        model: page.hub.backup
    }

    SettingsCard {
        objectName: "advancedCard"
        title: "高级"

        AppButton {
            objectName: "diagnosticsButton"
            text: "开发者诊断"
            onClicked: settings.openDiagnostics()
        }
    }
}
