pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls

// "服务说明与免责声明" of a home-guidance service.
AppDialog {
    id: dialog
    objectName: "serviceInfoDialog"

    property string disclaimer
    property var fulfilment: []

    eyebrow: "服务说明"
    heading: "服务说明与免责声明"

    NoteParagraph {
        heading: "服务性质："
        body: "本服务为上门居家健身指导（非医疗服务），由科梵达合作服务商提供上门健身动作演示与跟练支持，不包含任何专业健康服务内容。"
        color: Theme.ink
        Layout.fillWidth: true
    }
    Label {
        text: "购买与核销（正式版占位）"
        color: Theme.ink
        font.pixelSize: 15
        font.bold: true
    }
    Repeater {
        model: dialog.fulfilment.slice(0, 3)

        delegate: Label {
            required property string modelData
            text: "• " + modelData
            color: Theme.inkMuted
            font.pixelSize: 13
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
    Label {
        text: "专属免责声明"
        color: Theme.ink
        font.pixelSize: 15
        font.bold: true
    }
    Label {
        text: dialog.disclaimer
        color: Theme.inkMuted
        font.pixelSize: 13
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    RowLayout {
        Layout.fillWidth: true

        Item {
            Layout.fillWidth: true
        }
        AppButton {
            text: "知道了"
            tone: "primary"
            onClicked: dialog.close()
        }
    }
}
