import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Updates

// The new version, its notes and the download or install in progress. It shows itself when the update
// service asks for it; while a download or the installer runs it cannot be closed.
AppDialog {
    id: dialog

    required property UpdateDialogModel model

    objectName: "updateDialog"
    eyebrow: "Application Update"
    heading: "发现 Corvanta 新版本"
    maxWidth: Theme.updateDialogMaxWidth
    z: Theme.zUpdateDialog
    visible: dialog.model.shown
    closeEnabled: dialog.model.closable
    closeAccessibleName: "关闭更新弹窗"
    onClosed: if (dialog.model.shown) dialog.model.dismiss()
    onOpened: if (primaryButton.visible && primaryButton.enabled) primaryButton.forceActiveFocus()

    Label {
        objectName: "updateVersions"
        text: dialog.model.versionText
        color: Theme.ink
        font.bold: true
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Label {
        objectName: "updateSize"
        text: dialog.model.sizeText
        color: Theme.inkMuted
        font.pixelSize: 13
    }
    ColumnLayout {
        spacing: 4
        Layout.fillWidth: true

        Repeater {
            model: dialog.model.notes

            Label {
                required property string label

                text: "• " + label
                color: Theme.ink
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
        Label {
            objectName: "updateNoNotes"
            visible: !dialog.model.hasNotes
            text: "本次更新暂无详细说明。"
            color: Theme.inkMuted
            Layout.fillWidth: true
        }
    }
    ColumnLayout {
        visible: dialog.model.progressVisible
        spacing: 6
        Layout.fillWidth: true

        Rectangle {
            objectName: "updateProgressTrack"
            implicitHeight: 8
            radius: 4
            color: Theme.primarySoft
            Layout.fillWidth: true
            Accessible.role: Accessible.ProgressBar
            Accessible.name: progressLabel.text

            Rectangle {
                objectName: "updateProgressFill"
                width: parent.width * dialog.model.progressRatio
                height: parent.height
                radius: parent.radius
                color: Theme.primary
            }
        }
        Label {
            id: progressLabel
            objectName: "updateProgressText"
            text: dialog.model.progressText
            color: Theme.inkMuted
            font.pixelSize: 13
        }
    }
    Label {
        objectName: "updateHint"
        visible: text.length > 0
        text: dialog.model.hint
        color: Theme.warningText
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Label {
        objectName: "updateError"
        visible: text.length > 0
        text: dialog.model.errorText
        color: Theme.danger
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
    RowLayout {
        spacing: 10
        Layout.fillWidth: true

        Item {
            Layout.fillWidth: true
        }
        AppButton {
            objectName: "updateLater"
            visible: dialog.model.closable
            text: "稍后更新"
            onClicked: dialog.model.dismiss()
        }
        AppButton {
            id: primaryButton
            objectName: "updatePrimary"
            visible: text.length > 0
            text: dialog.model.primaryText
            tone: "primary"
            enabled: dialog.model.primaryEnabled
            onClicked: dialog.model.primary()
        }
    }
}
