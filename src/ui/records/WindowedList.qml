import QtQuick

// A list that scrolls with the page around it and builds only the rows on screen, however many rows
// its model has: it is as tall as all its rows, and inside it a list view as tall as the page's scroll
// area follows the part of it that is in view.
//
// The list view keeps its size and is moved by a transform rather than by its position: a list view
// whose geometry changes while the page scrolls (its height passing through the intermediate values of
// the bindings, its position on every step) throws its rows away instead of handing them to the rows
// that scroll in, and builds a screenful of rows anew on every frame.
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
    // The list view's height: the scroll area's, or the whole list when that is shorter.
    readonly property real windowHeight: root.scroller ? Math.min(root.height, root.scroller.height)
        : root.height
    // Where in this item the list view shows: at the top of the part in view, and never past the end.
    readonly property real windowTop: root.scroller
        ? Math.max(0, Math.min(root.height - root.windowHeight, root.scroller.contentY - root.offsetInPage))
        : 0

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
        height: Math.max(1, root.windowHeight)
        transform: Translate { y: root.windowTop }
        interactive: false
        boundsBehavior: Flickable.StopAtBounds
        // Rows scrolled out of view are kept and handed the next rows' values instead of being destroyed
        // and built anew: scrolling a screenful then rebinds a few texts instead of creating a dozen rows
        // of labels and buttons.
        reuseItems: true
        // Set again when rows arrive or change size, since the view moves itself back to the start then.
        contentY: {
            void list.count;
            void list.contentHeight;
            return list.originY + root.windowTop;
        }
    }
}
