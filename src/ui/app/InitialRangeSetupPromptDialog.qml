import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.App
import Corvanta.Controls

// Invites a newly connected user without a measured range to measure it.
AppDialog {
    id: dialog

    required property InitialRangePromptController prompt

    objectName: "initialRangePrompt"
    eyebrow: "Personal Range"
    heading: "完成个人活动范围测量"
    closeButtonVisible: false
    z: Theme.zPrompt
    visible: dialog.prompt.visible
    // Escape or a press on the backdrop answers "稍后"; the controller decides what is left to do.
    onClosed: if (dialog.prompt.visible) dialog.prompt.later()

    Label {
        text: "↔"
        font.pixelSize: 34
        color: Theme.primary
    }
    Label {
        text: "设备已连接成功。为了让后续训练幅度更适合你，建议先测量手腕向前、向后、向左、向右的舒适活动范围。"
        wrapMode: Text.Wrap
        color: Theme.ink
        Layout.fillWidth: true
    }
    Label {
        text: "整个过程约 1 分钟，每一步都会提供动作提示。请以舒适、安全为准，不要勉强。"
        wrapMode: Text.Wrap
        color: Theme.inkMuted
        font.pixelSize: 12
        Layout.fillWidth: true
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 10

        Item {
            Layout.fillWidth: true
        }

        AppButton {
            objectName: "promptLater"
            text: "稍后"
            onClicked: dialog.prompt.later()
        }
        AppButton {
            objectName: "promptStart"
            text: "开始测量"
            tone: "primary"
            onClicked: dialog.prompt.start()
        }
    }
}
