import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Devices
import Corvanta.Controls

// The model's description and its quick-start steps.
AppDialog {
    id: dialog

    required property var entry

    objectName: "deviceManualDialog"
    eyebrow: "Device"
    heading: "说明书 · 快速上手"
    accessibleName: "设备说明书"
    z: Theme.zDeviceDialog

    RowLayout {
        spacing: 12
        Layout.fillWidth: true

        Label {
            text: dialog.entry.icon || ""
            font.pixelSize: 30
            Accessible.ignored: true
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true

            Label {
                text: dialog.entry.alias || ""
                color: Theme.ink
                font.pixelSize: 17
                font.bold: true
            }
            Label {
                text: dialog.entry.modelName || ""
                color: Theme.inkMuted
                font.pixelSize: 13
            }
        }
    }
    TagChips {
        labels: dialog.entry.tagLabels || []
        Layout.fillWidth: true
    }

    Label {
        text: "设备说明"
        color: Theme.ink
        font.bold: true
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Label {
        objectName: "manualDescription"
        text: dialog.entry.description || ""
        color: Theme.ink
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    Label {
        text: "快速上手"
        color: Theme.ink
        font.bold: true
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    NumberedSteps {
        objectName: "manualSteps"
        items: dialog.entry.steps || []
        Layout.fillWidth: true
    }
    Label {
        text: "以上“快速上手”为演示占位说明，正式版由各型号说明书资料页提供。"
        color: Theme.inkMuted
        font.pixelSize: 12
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
}
