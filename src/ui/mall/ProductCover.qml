import QtQuick
import QtQuick.Controls
import Corvanta.Theme
import Corvanta.Controls

// A product's cover: its drawing (whole when `contain`) or its emoji, the kind chip at the top left and,
// when given, the demonstration price at the bottom.
Rectangle {
    id: cover

    property string emoji
    property string image
    property bool contain: false
    property string kindChip
    property string priceTag
    property int emojiSize: 48

    radius: Theme.radiusSmall
    color: Theme.primarySoft
    clip: true

    Image {
        objectName: "productPicture"
        anchors.fill: parent
        anchors.margins: cover.contain ? 12 : 0
        visible: cover.image.length > 0
        source: cover.image.length > 0 ? Qt.resolvedUrl("images/" + cover.image) : ""
        fillMode: cover.contain ? Image.PreserveAspectFit : Image.PreserveAspectCrop
        asynchronous: false
    }
    Label {
        anchors.centerIn: parent
        visible: cover.image.length === 0
        text: cover.emoji
        font.pixelSize: cover.emojiSize
    }
    ContentChip {
        x: 10
        y: 10
        visible: text.length > 0
        text: cover.kindChip
    }
    Rectangle {
        visible: cover.priceTag.length > 0
        x: 10
        y: parent.height - height - 10
        radius: height / 2
        color: Theme.ink
        implicitWidth: priceLabel.implicitWidth + 18
        implicitHeight: priceLabel.implicitHeight + 8

        Label {
            id: priceLabel
            anchors.centerIn: parent
            text: cover.priceTag
            color: "white"
            font.pixelSize: Theme.fontSizeSmall
            font.bold: true
        }
    }
}
