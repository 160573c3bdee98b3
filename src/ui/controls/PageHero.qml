import QtQuick
import QtQuick.Controls
import Corvanta.Theme

// The brand-gradient band at the top of a page with the page's title; pages put their own lead text or
// actions into it as children.
Rectangle {
    id: hero

    property string title
    /// A short line above the title, when the page has one.
    property string eyebrow
    property int sidePadding: width < Theme.breakpointMedium ? 14 : width < Theme.breakpointWide ? 18 : 24
    /// Left edge of the centred content column, for children that line up with the title.
    readonly property int contentX: Math.max(sidePadding, (width - Theme.contentMaxWidth) / 2)
    default property alias extra: extraColumn.data

    implicitHeight: extraColumn.y + extraColumn.implicitHeight + 40
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0.0; color: "#0436a7" }
        GradientStop { position: 0.28; color: "#0d74c4" }
        GradientStop { position: 0.60; color: "#0fb0ce" }
        GradientStop { position: 1.0; color: "#0dd5c1" }
    }

    Label {
        id: heroEyebrow
        objectName: "pageEyebrow"
        visible: text.length > 0
        text: hero.eyebrow
        color: "white"
        font.pixelSize: 13
        font.letterSpacing: 1.2
        x: hero.contentX
        y: 34
    }

    Label {
        id: heroTitle
        objectName: "pageTitle"
        text: hero.title
        color: "white"
        font.pixelSize: 26
        font.bold: true
        x: hero.contentX
        y: heroEyebrow.visible ? heroEyebrow.y + heroEyebrow.implicitHeight + 4 : 34
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Column {
        id: extraColumn
        x: hero.contentX
        y: heroTitle.y + heroTitle.implicitHeight + (children.length > 0 ? 10 : 0)
        width: Math.min(Theme.contentMaxWidth, hero.width - 2 * hero.sidePadding)
        spacing: 8
    }
}
