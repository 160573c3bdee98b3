import QtQuick
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls

// The frame of the settings pages: the page header with its way back, eyebrow and heading, then a
// centred column of cards.
ColumnLayout {
    id: page

    property alias eyebrow: hero.eyebrow
    property alias title: hero.title
    property alias backText: hero.backText
    property int bottomSpace: 24
    default property alias content: column.data
    readonly property int sidePadding: width < Theme.breakpointMedium ? 14 : width < Theme.breakpointWide ? 18 : 24
    readonly property int columnWidth: Math.min(Theme.contentMaxWidth, width - 2 * sidePadding)

    spacing: 0
    Accessible.role: Accessible.Pane
    Accessible.name: title

    /// "← 返回" to where the page was opened from.
    signal backRequested

    PageHeader {
        id: hero
        backText: "← 返回"
        Layout.fillWidth: true
        onBack: page.backRequested()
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
