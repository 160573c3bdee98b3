import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Updates

// "关于与更新" on the settings page: the installed version, the update policy, where the update stands
// and what can be done about it.
Rectangle {
    id: card

    required property UpdateSettingsCardModel model

    objectName: "updateSettingsCard"
    implicitHeight: column.implicitHeight + 40
    radius: Theme.radiusMedium
    color: Theme.surface
    border.color: Theme.border

    Component.onCompleted: card.model.initialize()

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        Label {
            text: "关于与更新"
            color: Theme.ink
            font.pixelSize: 18
            font.bold: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        RowLayout {
            spacing: 10
            Layout.fillWidth: true

            Label {
                text: "当前版本"
                color: Theme.inkMuted
            }
            Label {
                objectName: "updateCurrentVersion"
                text: card.model.versionLabel
                color: Theme.ink
                font.bold: true
            }
            Label {
                objectName: "updateChannel"
                visible: text.length > 0
                text: card.model.channelLabel
                color: Theme.danger
                font.bold: true
            }
        }
        Label {
            text: "更新方式"
            color: Theme.ink
            font.bold: true
        }
        AppComboBox {
            objectName: "updatePolicy"
            model: card.model.policies
            textRole: "label"
            currentIndex: card.model.policyIndex
            Accessible.name: "更新方式"
            Layout.preferredWidth: 260
            onActivated: index => card.model.policyIndex = index
        }
        Label {
            objectName: "updatePolicyHint"
            visible: text.length > 0
            text: card.model.policyHint
            color: Theme.inkMuted
            font.pixelSize: 13
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            objectName: "updateStatus"
            text: card.model.statusText
            color: Theme.ink
        }
        Label {
            objectName: "updateCardError"
            visible: text.length > 0
            text: card.model.errorText
            color: Theme.danger
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        Label {
            objectName: "updatePermission"
            visible: text.length > 0
            text: card.model.permissionText
            color: Theme.ink
        }
        Flow {
            spacing: 10
            Layout.fillWidth: true

            AppButton {
                objectName: "updateCheck"
                text: "检查更新"
                tone: "primary"
                enabled: card.model.checkEnabled
                onClicked: card.model.check()
            }
            AppButton {
                objectName: "updateView"
                visible: card.model.viewVisible
                text: "查看更新"
                onClicked: card.model.view()
            }
            AppButton {
                objectName: "updateAllowPermission"
                visible: card.model.allowPermissionVisible
                text: "允许安装更新"
                onClicked: card.model.allowPermission()
            }
        }
    }
}
