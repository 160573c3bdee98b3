import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Orders

// "我的订单" ("/mine/orders"): where orders will appear once an order back end exists; none yet.
ColumnLayout {
    id: page
    objectName: "ordersView"

    required property OrdersViewModel model
    property int bottomSpace: 24
    readonly property int sidePadding: width < Theme.breakpointMedium ? 14 : width < Theme.breakpointWide ? 18 : 24
    readonly property int columnWidth: Math.min(Theme.contentMaxWidth, width - 2 * sidePadding)

    spacing: 16

    PageHeader {
        eyebrow: "Orders"
        title: "我的订单"
        backText: "← 返回"
        Layout.fillWidth: true
        onBack: page.model.back()
    }

    Card {
        Layout.topMargin: 6
        Layout.preferredWidth: page.columnWidth
        Layout.maximumWidth: page.columnWidth
        Layout.leftMargin: (page.width - page.columnWidth) / 2

        ColumnLayout {
            width: parent.width
            spacing: 8

            Label {
                text: "订单聚合"
                color: Theme.ink
                font.pixelSize: 17
                font.bold: true
            }
            Label {
                text: "硬件实物订单与上门服务订单统一在此展示；后端订单系统接入后，订单状态将实时同步到本页。"
                color: Theme.inkMuted
                font.pixelSize: 14
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                text: "当前为演示环境，尚未接入后端订单系统，本页暂无订单数据。"
                color: Theme.inkMuted
                font.pixelSize: 14
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }

    EmptyState {
        objectName: "ordersEmpty"
        icon: "🧾"
        message: "暂无订单"
        actionText: "去商城逛逛"
        Layout.preferredWidth: page.columnWidth
        Layout.maximumWidth: page.columnWidth
        Layout.leftMargin: (page.width - page.columnWidth) / 2
        Layout.topMargin: 20
        onAction: page.model.openMall()
    }

    NoteParagraph {
        heading: "说明："
        body: "上门服务订单为居家健身指导服务（非医学服务）；当前为交易演示环境，不产生真实交易。"
        Layout.preferredWidth: page.columnWidth
        Layout.maximumWidth: page.columnWidth
        Layout.leftMargin: (page.width - page.columnWidth) / 2
        Layout.topMargin: 10
    }

    Item {
        implicitHeight: page.bottomSpace
        Layout.fillWidth: true
    }
}
