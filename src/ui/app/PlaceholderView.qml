import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.App

// The page shell of a route whose content is not built yet: the hero band with the route's title.
ColumnLayout {
    id: page

    property string pageName
    property string title
    property int bottomSpace: Theme.tabBarHeight + 24
    readonly property int sidePadding: width < Theme.breakpointMedium ? 14 : width < Theme.breakpointWide ? 18 : 24

    spacing: 0
    Accessible.role: Accessible.Pane
    Accessible.name: title

    Rectangle {
        objectName: "pageHero"
        Layout.fillWidth: true
        implicitHeight: heroTitle.implicitHeight + 22 + 40
        rotation: 0
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "#0436a7" }
            GradientStop { position: 0.28; color: "#0d74c4" }
            GradientStop { position: 0.60; color: "#0fb0ce" }
            GradientStop { position: 1.0; color: "#0dd5c1" }
        }

        Label {
            id: heroTitle
            objectName: "pageTitle"
            text: page.title
            color: "white"
            font.pixelSize: 26
            font.bold: true
            x: Math.max(page.sidePadding, (parent.width - Theme.contentMaxWidth) / 2)
            y: 22 + 12
        }
    }

    Item {
        Layout.fillWidth: true
        implicitHeight: page.bottomSpace + 40
    }
}
