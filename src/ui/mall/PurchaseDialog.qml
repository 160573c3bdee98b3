import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls

// "立即购买（演示）": explains that nothing is ordered or charged.
AppDialog {
    id: dialog
    objectName: "purchaseDialog"

    eyebrow: "演示购买"
    heading: "立即购买（演示）"

    Label {
        text: "当前为演示环境：点击购买不会产生真实订单，也不会发生任何扣款；页面展示价格均为「演示价」。"
        color: Theme.ink
        font.pixelSize: 14
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
    Label {
        text: "正式版接入后端订单系统与支付后，才会通过此按钮开放真实下单；当前演示版不会发起任何网络请求。"
        color: Theme.inkMuted
        font.pixelSize: 14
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
