import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Devices
import Corvanta.Controls

AppDialog {
    id: dialog

    required property DeviceConnectionHub hub

    signal connected

    eyebrow: "Device"
    heading: "更换训练设备"
    z: Theme.zDeviceDialog

    Label {
        text: "取消不会影响当前连接或已保存的设备绑定。"
        color: Theme.inkMuted
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    DeviceConnectionPanel {
        // Active per opening: it scans as it appears and forgets the previous attempt's error.
        hub: dialog.hub
        mode: "replace"
        active: dialog.visible
        Layout.fillWidth: true
        onConnected: {
            dialog.connected();
            dialog.close();
        }
    }
}
