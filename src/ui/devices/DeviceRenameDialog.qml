import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Devices
import Corvanta.Controls

// Gives a library entry a name of the user's choosing.
AppDialog {
    id: dialog

    required property DeviceRenameForm form

    objectName: "deviceRenameDialog"
    eyebrow: "Device"
    heading: "重命名设备"
    z: Theme.zDeviceDialog
    closeButtonVisible: !dialog.form.saving
    onOpened: {
        aliasField.forceActiveFocus();
        aliasField.selectAll();
    }

    Label {
        text: "别名"
        color: Theme.ink
        font.bold: true
    }
    TextField {
        id: aliasField
        objectName: "aliasField"
        text: dialog.form.text
        placeholderText: "输入设备别名"
        maximumLength: dialog.form.maxLength
        enabled: !dialog.form.saving
        Layout.fillWidth: true
        Accessible.name: "别名"
        onTextEdited: dialog.form.text = text
        onAccepted: dialog.form.save()
    }
    Label {
        text: "给这台设备起一个好记的名字，例如「客厅训练仪」。别名只在本机设备库中使用。"
        color: Theme.inkMuted
        font.pixelSize: 13
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Label {
        objectName: "renameError"
        visible: text.length > 0
        text: dialog.form.errorMessage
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
            objectName: "renameCancel"
            text: "取消"
            enabled: !dialog.form.saving
            onClicked: dialog.close()
        }
        AppButton {
            objectName: "renameSave"
            text: dialog.form.saveText
            tone: "primary"
            enabled: dialog.form.canSave
            onClicked: dialog.form.save()
        }
    }
}
