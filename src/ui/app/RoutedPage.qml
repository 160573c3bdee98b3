import QtQuick
import Corvanta.App
import Corvanta.Profile

// The page of the current route. A built page adds its case to `componentFor` and its component below;
// routes whose page is not built yet keep the placeholder. Pages get what they bind to from the shell
// and leave `bottomSpace` free below their content so the tab bar never covers it.
Item {
    id: host

    required property AppShell shell
    property int bottomSpace: 0
    /// The visible height of the page area, for pages that fill the window instead of scrolling.
    property int viewportHeight: 0

    /// The built page of the route's page name.
    function componentFor(pageName: string): Component {
        switch (pageName) {
        case "RomCalibrationView":
            return romCalibration;
        default:
            return placeholder;
        }
    }

    implicitHeight: page.implicitHeight

    Loader {
        id: page
        width: host.width
        sourceComponent: host.componentFor(host.shell.routePage)
    }

    // Qt 6.4's linter cannot see this file's ids from inside a component; they resolve at run time.
    // qmllint disable unqualified
    Component {
        id: placeholder

        PlaceholderView {
            pageName: host.shell.routePage
            title: host.shell.routeTitle
            bottomSpace: host.bottomSpace
        }
    }

    Component {
        id: romCalibration

        RomCalibrationView {
            hub: host.shell.calibrationHub
            bottomSpace: host.bottomSpace
        }
    }
    // qmllint enable unqualified
}
