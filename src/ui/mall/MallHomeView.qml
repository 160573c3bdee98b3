pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Mall

// The mall ("/mall"): tabs, the product grid and the local cart; nothing is bought or sent.
ColumnLayout {
    id: page
    objectName: "mallHomeView"

    required property MallHomeViewModel model
    property int bottomSpace: 24
    readonly property int sidePadding: width < Theme.breakpointMedium ? 14 : width < Theme.breakpointWide ? 18 : 24
    readonly property int columnWidth: Math.min(Theme.contentMaxWidth, width - 2 * sidePadding)
    readonly property int cardColumns: Math.max(1, Math.min(3, Math.floor((columnWidth + 16) / 300)))
    /// True while the cart is open, so that the first-run prompt waits behind it.
    readonly property bool overlayOpen: cart.opened

    spacing: 0

    PageHeader {
        eyebrow: "Corvanta Mall"
        title: "商城"
        lead: "居家训练与放松器材 × 居家健身指导服务"
        Layout.fillWidth: true

        AppButton {
            id: cartButton
            objectName: "cartButton"
            text: "🛒 购物车"
            Accessible.name: page.model.cartCount > 0 ? "购物车，" + page.model.cartCount + " 件" : "购物车"
            onClicked: {
                page.model.openCart();
                cart.open();
            }

            Rectangle {
                objectName: "cartBadge"
                visible: page.model.cartCount > 0
                x: parent.width - width / 2 - 4
                y: -height / 3
                radius: height / 2
                color: Theme.danger
                implicitWidth: Math.max(22, badgeLabel.implicitWidth + 10)
                implicitHeight: 22

                Label {
                    id: badgeLabel
                    objectName: "cartBadgeCount"
                    anchors.centerIn: parent
                    text: page.model.cartCount
                    color: "white"
                    font.pixelSize: Theme.fontSizeSmall
                    font.bold: true
                }
            }
        }
        Flow {
            spacing: 8
            width: parent.width

            Repeater {
                model: ["实物器材 · 训练设备、辅具与按摩用品", "上门居家健身指导（非医疗服务）", "演示环境 · 支付未接入"]

                delegate: ContentChip {
                    required property string modelData
                    text: modelData
                    tone: "onDark"
                }
            }
        }
    }

    ColumnLayout {
        spacing: 18
        Layout.preferredWidth: page.columnWidth
        Layout.maximumWidth: page.columnWidth
        Layout.leftMargin: (page.width - page.columnWidth) / 2
        Layout.topMargin: 20

        Row {
            spacing: 8
            Accessible.role: Accessible.PageTabList
            Accessible.name: "商品分类"

            Repeater {
                model: page.model.tabs

                delegate: AppButton {
                    required property string tabId
                    required property string label
                    required property bool selected
                    objectName: "mallTab"
                    text: label
                    tone: selected ? "primary" : "default"
                    implicitHeight: 36
                    onClicked: page.model.selectTab(tabId)
                }
            }
        }

        GridLayout {
            columns: page.cardColumns
            columnSpacing: 16
            rowSpacing: 16
            Layout.fillWidth: true

            Repeater {
                model: page.model.products

                delegate: ProductCardDelegate {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.fillHeight: true
                    onClicked: page.model.openProduct(productId)
                }
            }
        }

        NoteParagraph {
            heading: "交易与合规说明："
            body: "商城为统一购买入口的演示：购物车与支付均为本机占位，页面价格均为演示价，不会产生真实订单或扣款；正式版接入后端订单系统与支付后才开放下单。上门服务为合作服务商提供的居家健身指导（非医疗服务），APP 内不展示派单或工单信息。实物商品为消费级主动训练设备（无医疗器械功能、无被动电机驱动）、手部辅助用品与日常按摩用品，请按各自说明使用。"
            Layout.fillWidth: true
        }
    }

    Item {
        implicitHeight: page.bottomSpace
        Layout.fillWidth: true
    }

    CartDialog {
        id: cart
        model: page.model
    }
}
