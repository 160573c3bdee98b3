import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Devices
import Corvanta.Controls

// Scanning, choosing and connecting a sensor.
ColumnLayout {
    id: root

    required property DeviceConnectionHub hub
    // "initial" binds a first sensor, "replace" switches the bound one.
    property string mode: "initial"
    // The panel listens and scans only while active.
    property bool active: true
    readonly property DeviceConnectionPanelModel model: panelModel

    signal connected
    signal error(string message)

    spacing: 12

    DeviceConnectionPanelModel {
        id: panelModel
        hub: root.hub
        mode: root.mode
        active: root.active
        onConnected: root.connected()
        onError: message => root.error(message)
    }

    Label {
        visible: panelModel.showConnectedLine
        text: "训练设备已连接"
        color: Theme.successText
    }
    AppButton {
        visible: panelModel.showConnectedLine
        text: "继续"
        tone: "primary"
        onClicked: panelModel.proceed()
    }

    ColumnLayout {
        visible: !panelModel.showConnectedLine
        spacing: 12
        Layout.fillWidth: true

        Label {
            objectName: "panelHint"
            text: panelModel.hint
            color: Theme.inkMuted
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        AppButton {
            objectName: "scanButton"
            text: panelModel.scanButtonText
            enabled: panelModel.scanEnabled
            onClicked: panelModel.scan()
        }
        AppComboBox {
            objectName: "deviceChoice"
            Layout.fillWidth: true
            model: panelModel.choices
            textRole: "label"
            enabled: panelModel.selectionEnabled
            currentIndex: panelModel.selectedIndex
            onActivated: index => panelModel.selectedIndex = index
            Accessible.name: "选择训练设备"
        }
        AppButton {
            objectName: "connectButton"
            text: panelModel.connectButtonText
            tone: "primary"
            enabled: panelModel.connectEnabled
            implicitHeight: 52
            Layout.fillWidth: true
            onClicked: panelModel.connectSelected()
        }
        Label {
            objectName: "panelError"
            visible: text.length > 0
            text: panelModel.errorMessage
            color: Theme.danger
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
