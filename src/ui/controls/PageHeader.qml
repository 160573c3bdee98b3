import QtQuick
import QtQuick.Controls
import Corvanta.Theme

// The head of every page, the same on every route: on the hero band, from the top, the way back (on
// sub-pages), a short eyebrow, the heading and its lead line; pages add their own tags or actions below
// it as children.
Rectangle {
    id: header

    property string eyebrow
    property string title
    property string lead
    /// The back button's text ("← 返回"); none without one.
    property string backText
    property int sidePadding: width < Theme.breakpointMedium ? 14 : width < Theme.breakpointWide ? 18 : 24
    /// Left edge and width of the centred content column, which the page's own column lines up with.
    readonly property int contentX: Math.max(sidePadding, (width - Theme.contentMaxWidth) / 2)
    readonly property int contentWidth: Math.min(Theme.contentMaxWidth, width - 2 * sidePadding)
    default property alias extra: extraColumn.data

    signal back

    objectName: "pageHeader"
    implicitHeight: column.implicitHeight + 22 + 28
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0.0; color: Theme.heroStops[0] }
        GradientStop { position: 0.35; color: Theme.heroStops[1] }
        GradientStop { position: 0.7; color: Theme.heroStops[2] }
        GradientStop { position: 1.0; color: Theme.heroStops[3] }
    }

    // Plain positioning with explicit widths: the page's own layout reads this band's height, and a
    // layout in here would report it before its lines have wrapped.
    Column {
        id: column
        x: header.contentX
        y: 22
        width: header.contentWidth
        spacing: 4

        AppButton {
            objectName: "pageBack"
            visible: header.backText.length > 0
            text: header.backText
            onClicked: header.back()
        }
        Item {
            visible: header.backText.length > 0
            width: 1
            height: 4
        }
        Label {
            objectName: "pageEyebrow"
            visible: text.length > 0
            width: parent.width
            text: header.eyebrow
            color: "white"
            font.pixelSize: 13
            font.letterSpacing: 1.2
            textFormat: Text.PlainText
            elide: Text.ElideRight
        }
        Label {
            objectName: "pageTitle"
            width: parent.width
            text: header.title
            color: "white"
            font.pixelSize: 26
            font.bold: true
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Label {
            objectName: "pageLead"
            visible: text.length > 0
            width: parent.width
            text: header.lead
            color: "white"
            font.pixelSize: 15
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        Column {
            id: extraColumn
            visible: children.length > 0
            width: parent.width
            topPadding: 8
            spacing: 8
        }
    }
}
