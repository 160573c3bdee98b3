import QtQuick

// A list that scrolls with the page around it and builds only the rows on screen, however many rows
// its model has: it is as tall as all its rows, and inside it a list view no taller than the page's
// scroll area follows the part of it that is in view.
Item {
    id: root

    property alias model: list.model
    property alias delegate: list.delegate
    property alias spacing: list.spacing

    // The page's scroll area: the nearest Flickable above this item.
    readonly property Flickable scroller: root.findScroller(root.parent)
    // Where this item starts in the scroll area's content; read again whenever the page's layout or
    // scroll position changes.
    readonly property real offsetInPage: {
        if (!root.scroller)
            return 0;
        void root.scroller.contentHeight;
        void root.scroller.contentY;
        void root.width;
        return root.mapToItem(root.scroller.contentItem, 0, 0).y;
    }
    readonly property real visibleTop: root.scroller
        ? Math.max(0, Math.min(root.height, root.scroller.contentY - root.offsetInPage)) : 0
    readonly property real visibleBottom: root.scroller
        ? Math.max(0, Math.min(root.height, root.scroller.contentY + root.scroller.height - root.offsetInPage))
        : root.height

    implicitHeight: list.contentHeight

    function findScroller(item: Item): Flickable {
        for (let candidate = item; candidate; candidate = candidate.parent) {
            if (candidate instanceof Flickable)
                return candidate as Flickable;
        }
        return null;
    }

    ListView {
        id: list
        width: root.width
        y: root.visibleTop
        height: Math.max(1, root.visibleBottom - root.visibleTop)
        interactive: false
        boundsBehavior: Flickable.StopAtBounds
        // Set again when rows arrive or change size, since the view moves itself back to the start then.
        contentY: {
            void list.count;
            void list.contentHeight;
            return list.originY + root.visibleTop;
        }
    }
}
