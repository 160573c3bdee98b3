import QtQuick
import QtQuick.Layouts
import Corvanta.Theme

// A white panel with the page's border and radius; its one child, a layout, sits inside an 18 px margin.
Rectangle {
    id: card

    default property alias content: inner.data

    radius: Theme.radiusMedium
    color: Theme.surface
    border.color: Theme.border
    Layout.fillWidth: true
    // The first child is the card's layout; childrenRect lags behind text that wraps after a resize.
    implicitHeight: (inner.children.length > 0 ? inner.children[0].implicitHeight : 0) + 36

    Item {
        id: inner
        x: 18
        y: 18
        width: card.width - 36
    }
}
