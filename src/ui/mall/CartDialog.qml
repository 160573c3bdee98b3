pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Mall

// The local cart: its lines, count and total, and a settlement that only explains itself.
AppDialog {
    id: dialog
    objectName: "cartDialog"

    required property MallHomeViewModel model

    eyebrow: "本地购物车占位"
    heading: "购物车"
    accessibleName: "购物车（本地占位）"

    Label {
        text: "购物车数据保存在本机（localStorage），仅供界面演示，不会上传或发起任何网络请求。"
        color: Theme.inkMuted
        font.pixelSize: 13
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    EmptyState {
        objectName: "cartEmpty"
        visible: dialog.model.cartLines.count === 0
        icon: "🛒"
        message: "购物车还是空的"
        actionText: "去逛逛"
        actionTone: "default"
        Layout.fillWidth: true
        onAction: dialog.close()
    }

    ListView {
        id: lines
        visible: count > 0
        model: dialog.model.cartLines
        clip: true
        spacing: 8
        interactive: contentHeight > height
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(contentHeight, 260)

        delegate: RowLayout {
            id: line
            required property string productId
            required property string name
            required property string cover
            required property string coverImage
            required property string priceLine
            required property string lineTotal
            width: lines.width
            spacing: 12

            ProductCover {
                emoji: line.cover
                image: line.coverImage
                emojiSize: 26
                implicitWidth: 52
                implicitHeight: 52
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true

                Label {
                    text: line.name
                    color: Theme.ink
                    font.pixelSize: 14
                    font.bold: true
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Label {
                    text: line.priceLine
                    color: Theme.inkMuted
                    font.pixelSize: Theme.fontSizeSmall
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
            }
            Label {
                text: line.lineTotal
                color: Theme.ink
                font.pixelSize: 14
                font.bold: true
            }
            AppButton {
                text: "移除"
                implicitHeight: 32
                Accessible.name: "移除 " + line.name
                onClicked: dialog.model.removeLine(line.productId)
            }
        }
    }

    RowLayout {
        visible: lines.count > 0
        spacing: 12
        Layout.fillWidth: true

        Label {
            objectName: "cartCountLine"
            text: "共 " + dialog.model.cartCount + " 件"
            color: Theme.ink
            font.pixelSize: 14
        }
        AppButton {
            text: "清空购物车"
            tone: "danger"
            implicitHeight: 32
            onClicked: dialog.model.clearCart()
        }
        Item {
            Layout.fillWidth: true
        }
        Label {
            text: "合计（演示价）"
            color: Theme.inkMuted
            font.pixelSize: 13
        }
        Label {
            objectName: "cartTotal"
            text: dialog.model.cartTotal
            color: Theme.ink
            font.pixelSize: 20
            font.bold: true
        }
    }

    AppButton {
        text: "演示环境：支付未接入"
        tone: lines.count > 0 ? "primary" : "default"
        enabled: false
        Layout.fillWidth: true
    }
    AppButton {
        visible: lines.count > 0
        text: "查看结算说明"
        Layout.fillWidth: true
        onClicked: dialog.model.showSettlement()
    }
    Label {
        objectName: "settlementMessage"
        visible: text.length > 0
        text: dialog.model.settlementMessage
        color: Theme.warningText
        font.pixelSize: 13
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
}
