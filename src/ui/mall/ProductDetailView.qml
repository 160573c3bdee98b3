pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Mall

// A product page ("/mall/product/:productId"): cover, texts by kind, the local cart and demonstration
// purchase dialogs.
ColumnLayout {
    id: page
    objectName: "productDetailView"

    required property ProductDetailViewModel model
    property int bottomSpace: 24
    readonly property int sidePadding: width < Theme.breakpointMedium ? 14 : width < Theme.breakpointWide ? 18 : 24
    readonly property int columnWidth: Math.min(Theme.contentMaxWidth, width - 2 * sidePadding)
    readonly property bool wide: columnWidth >= 820
    readonly property bool overlayOpen: purchase.opened || serviceInfo.opened
    readonly property var fulfilment: [
        "订单处理：正式版由后端订单系统创建订单并同步订单状态（待支付、已支付、服务中、已完成）。",
        "账号打通：经 UnionID 打通 APP 账号与合作服务商账号。",
        "核销与预约：由合作服务商小程序完成；APP 内不展示派单 / 工单信息。",
        "当前演示版：不产生真实订单、不扣款，以上流程均未启用。"
    ]

    spacing: 16

    // The breadcrumb is the eyebrow; the name and summary head the page.
    PageHeader {
        eyebrow: page.model.found ? page.model.breadcrumb : "Corvanta Mall"
        title: page.model.found ? page.model.name : "商品详情"
        lead: page.model.found ? page.model.summary : ""
        backText: "← 返回商城"
        Layout.fillWidth: true
        onBack: page.model.backToMall()
    }

    EmptyState {
        objectName: "productNotFound"
        visible: !page.model.found
        icon: "🧭"
        message: "未找到该商品，可能已下架或链接有误。"
        actionText: "返回商城"
        Layout.preferredWidth: page.columnWidth
        Layout.leftMargin: (page.width - page.columnWidth) / 2
        Layout.topMargin: 40
        onAction: page.model.backToMall()
    }

    GridLayout {
        visible: page.model.found
        columns: page.wide ? 2 : 1
        columnSpacing: 16
        rowSpacing: 16
        Layout.preferredWidth: page.columnWidth
        Layout.maximumWidth: page.columnWidth
        Layout.leftMargin: (page.width - page.columnWidth) / 2

        Card {
            Layout.preferredWidth: 1
            Layout.fillHeight: true

            ColumnLayout {
                width: parent.width
                spacing: 10

                ProductCover {
                    emoji: page.model.cover
                    image: page.model.coverImage
                    contain: page.model.coverContain
                    kindChip: page.model.kindChip
                    emojiSize: 80
                    Layout.fillWidth: true
                    implicitHeight: 280
                }
                Label {
                    text: page.model.priceTag
                    color: Theme.primary
                    font.pixelSize: 14
                    font.bold: true
                }
                Flow {
                    visible: page.model.needsBase
                    spacing: 6
                    Layout.fillWidth: true

                    ContentChip {
                        text: "需搭配"
                        tone: "warning"
                    }
                    Label {
                        text: "桌面阻力训练座（另购）使用"
                        color: Theme.warningText
                        font.pixelSize: 13
                    }
                }
                Label {
                    visible: page.model.preSale
                    text: "预售演示占位：正式版开售并接入订单系统与支付后开放下单，当前不产生真实交易。"
                    color: Theme.warningText
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }

        Card {
            Layout.preferredWidth: 1
            Layout.fillHeight: true

            ColumnLayout {
                width: parent.width
                spacing: 10

                Label {
                    text: page.model.category
                    color: Theme.primary
                    font.pixelSize: 13
                }
                Label {
                    objectName: "productSubtitle"
                    visible: text.length > 0
                    text: page.model.subtitle
                    color: Theme.ink
                    font.pixelSize: 15
                    font.bold: true
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Flow {
                    spacing: 6
                    Layout.fillWidth: true

                    Repeater {
                        model: page.model.badges

                        delegate: ContentChip {
                            required property string modelData
                            text: modelData
                            tone: page.model.service ? "service" : "default"
                        }
                    }
                }
                Label {
                    text: page.model.priceText + page.model.priceUnitText
                    color: Theme.ink
                    font.pixelSize: 22
                    font.bold: true
                }
                Label {
                    text: "正式版接入支付后开放下单，当前不产生真实订单与扣款。"
                    color: Theme.inkMuted
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Flow {
                    spacing: 10
                    Layout.fillWidth: true

                    AppButton {
                        objectName: "addToCartButton"
                        visible: !page.model.service
                        text: page.model.addButtonText
                        tone: "primary"
                        onClicked: page.model.addToCart()
                    }
                    AppButton {
                        objectName: "buyNowButton"
                        text: "立即购买（演示）"
                        tone: page.model.service ? "primary" : "default"
                        onClicked: purchase.open()
                    }
                    AppButton {
                        objectName: "serviceInfoButton"
                        visible: page.model.service
                        text: "服务说明与免责声明"
                        onClicked: serviceInfo.open()
                    }
                }
                Label {
                    text: "演示环境：不发起任何支付或网络请求；购物车数据仅保存在本机。"
                    color: Theme.inkMuted
                    font.pixelSize: Theme.fontSizeSmall
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }
    }

    Repeater {
        model: page.model.found ? [
            { heading: page.model.service ? "套餐内容" : "规格与能力", lines: page.model.spec, bullet: true },
            { heading: "详情说明", lines: page.model.detail, bullet: false },
            { heading: "购买与核销（正式版占位）", lines: page.model.service ? page.fulfilment : [], bullet: true }
        ] : []

        delegate: Card {
            id: section
            required property var modelData
            visible: section.modelData.lines.length > 0
            Layout.preferredWidth: page.columnWidth
            Layout.maximumWidth: page.columnWidth
            Layout.leftMargin: (page.width - page.columnWidth) / 2

            ColumnLayout {
                width: parent.width
                spacing: 8

                Label {
                    text: section.modelData.heading
                    color: Theme.ink
                    font.pixelSize: 17
                    font.bold: true
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Repeater {
                    model: section.modelData.lines

                    delegate: Label {
                        required property string modelData
                        text: (section.modelData.bullet ? "• " : "") + modelData
                        color: Theme.inkMuted
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }

    ColumnLayout {
        visible: page.model.found
        spacing: 8
        Layout.preferredWidth: page.columnWidth
        Layout.maximumWidth: page.columnWidth
        Layout.leftMargin: (page.width - page.columnWidth) / 2

        NoteParagraph {
            heading: "专属免责声明："
            body: page.model.disclaimer
            Layout.fillWidth: true
        }
        NoteParagraph {
            heading: page.model.service ? "服务通用声明：" : "消费品通用声明："
            body: page.model.generalNotice
            Layout.fillWidth: true
        }
        AppButton {
            text: "返回商城"
            Layout.topMargin: 6
            onClicked: page.model.backToMall()
        }
    }

    Item {
        implicitHeight: page.bottomSpace
        Layout.fillWidth: true
    }

    PurchaseDialog {
        id: purchase
    }
    ServiceInfoDialog {
        id: serviceInfo
        disclaimer: page.model.disclaimer
        fulfilment: page.fulfilment
    }
}
