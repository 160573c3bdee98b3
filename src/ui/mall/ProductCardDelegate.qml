pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls

// One product of the mall's grid; the card and its button open the product page.
CardButton {
    id: card
    objectName: "productCard"

    required property string productId
    required property string name
    required property string subtitle
    required property string summary
    required property string kindChip
    required property string cover
    required property string coverImage
    required property bool coverContain
    required property string priceTag
    required property string price
    required property var badges
    required property bool service
    required property bool needsBase
    required property string categoryLine

    accessibleLabel: name + "，" + priceTag
    implicitHeight: column.implicitHeight + 32

    ColumnLayout {
        id: column
        x: 16
        y: 16
        width: card.width - 32
        spacing: 8

        ProductCover {
            emoji: card.cover
            image: card.coverImage
            contain: card.coverContain
            kindChip: card.kindChip
            priceTag: card.priceTag
            Layout.fillWidth: true
            implicitHeight: 150
        }
        Label {
            text: card.name
            color: Theme.ink
            font.pixelSize: 16
            font.bold: true
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Label {
            visible: text.length > 0
            text: card.subtitle
            color: Theme.inkMuted
            font.pixelSize: 13
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Label {
            text: card.summary
            color: Theme.inkMuted
            font.pixelSize: 13
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Flow {
            spacing: 6
            Layout.fillWidth: true

            Repeater {
                model: card.badges

                delegate: ContentChip {
                    required property string modelData
                    text: modelData
                    tone: card.service ? "service" : "default"
                }
            }
            ContentChip {
                visible: card.needsBase
                text: "需搭配训练底座"
                tone: "warning"
            }
        }
        Label {
            text: card.categoryLine
            color: Theme.inkMuted
            font.pixelSize: Theme.fontSizeSmall
        }
        RowLayout {
            Layout.fillWidth: true

            Label {
                objectName: "productPrice"
                text: card.price
                color: Theme.ink
                font.pixelSize: 17
                font.bold: true
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            AppButton {
                text: "查看详情"
                implicitHeight: 34
                onClicked: card.clicked()
            }
        }
    }
}
