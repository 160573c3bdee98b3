import QtQuick
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls

// The frame of the settings pages: the hero with eyebrow and heading, then a centred column of cards
// with room below for the tab bar.
ColumnLayout {
    id: page

    property alias eyebrow: hero.eyebrow
    property alias title: hero.title
    property int bottomSpace: Theme.tabBarHeight + 24
    default property alias content: column.data
    /// Children placed in the hero below the heading.
    property alias heroContent: hero.extra
    readonly property int sidePadding: width < Theme.breakpointMedium ? 14 : width < Theme.breakpointWide ? 18 : 24
    readonly property int columnWidth: Math.min(Theme.contentMaxWidth, width - 2 * sidePadding)

    spacing: 0
    Accessible.role: Accessible.Pane
    Accessible.name: title

    PageHero {
        id: hero
        objectName: "pageHero"
        Layout.fillWidth: true
    }

    ColumnLayout {
        id: column
        spacing: 18
        Layout.preferredWidth: page.columnWidth
        Layout.maximumWidth: page.columnWidth
        Layout.leftMargin: (page.width - page.columnWidth) / 2
        Layout.topMargin: 22
    }

    Item {
        implicitHeight: page.bottomSpace
        Layout.fillWidth: true
    }
}
