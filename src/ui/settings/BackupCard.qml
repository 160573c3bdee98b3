import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Settings

// The card "备份与恢复": the whole training history and the user's own data into one file, and back
// from such a file by merging. The file is chosen in the platform's file dialog.
SettingsCard {
    id: card

    required property BackupCardModel model

    objectName: "backupCard"
    title: "备份与恢复"

    Label {
        text: "把全部训练记录（含回放）和本机数据保存到一个文件，换电脑或重装后从文件恢复。恢复只补充本机没有的记录和数据，不会覆盖或删除已有内容。"
        color: Theme.inkMuted
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    RowLayout {
        spacing: 12
        Layout.fillWidth: true

        AppButton {
            objectName: "backupButton"
            text: "备份到文件…"
            enabled: !card.model.busy
            onClicked: saveDialog.open()
        }
        AppButton {
            objectName: "restoreButton"
            text: "从文件恢复…"
            enabled: !card.model.busy
            onClicked: openDialog.open()
        }
    }
    ColumnLayout {
        visible: card.model.busy
        spacing: 6
        Layout.fillWidth: true

        Label {
            objectName: "backupProgressText"
            text: card.model.busyText
            color: Theme.ink
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        ProgressBar {
            objectName: "backupProgressBar"
            from: 0
            to: 1
            value: card.model.progress
            Layout.fillWidth: true
            Accessible.name: card.model.busyText
        }
    }
    Repeater {
        model: card.model.summary

        Label {
            required property string modelData

            objectName: "backupSummaryLine"
            text: modelData
            color: Theme.ink
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    Label {
        objectName: "backupError"
        visible: text.length > 0
        text: card.model.error
        color: Theme.danger
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    FileDialog {
        id: saveDialog

        title: "备份到文件"
        fileMode: FileDialog.SaveFile
        defaultSuffix: "cvbackup"
        nameFilters: ["科梵达备份 (*.cvbackup)", "所有文件 (*)"]
        currentFolder: card.model.folder
        selectedFile: card.model.suggestedFile
        onAccepted: card.model.backupTo(selectedFile)
    }
    FileDialog {
        id: openDialog

        title: "从文件恢复"
        fileMode: FileDialog.OpenFile
        nameFilters: ["科梵达备份 (*.cvbackup)", "所有文件 (*)"]
        currentFolder: card.model.folder
        onAccepted: card.model.restoreFrom(selectedFile)
    }
}
