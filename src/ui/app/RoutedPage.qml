import QtQuick
import Corvanta.App

// The page of the current route: every page of the route table has its entry in `pages`. Pages get what
// they bind to from the shell, leave `bottomSpace` free below their content, and sub-pages of "我的" go
// back through the shell.
//
// A page is loaded by its file when its route comes up, not named as a type here: a type named in this
// file would have the engine load every page's QML, and everything those use, before the first frame.
Item {
    id: host

    required property AppShell shell
    property int bottomSpace: 0
    /// The visible height of the page area, for pages that fill the window instead of scrolling.
    property int viewportHeight: 0

    /// By the route's page name: the page's file, what it gets from the shell when it is built, whether
    /// it keeps `bottomSpace` or `viewportHeight` free, where its back request goes, and whether its
    /// open overlays keep the first-run prompt away.
    readonly property var pages: ({
            "DeviceView": {
                "url": "qrc:/Corvanta/Devices/DeviceView.qml",
                "properties": () => ({"model": host.shell.deviceView}),
                "bottomSpace": true,
                "overlay": true
            },
            "GameSelectView": {
                "url": "qrc:/Corvanta/Training/GameSelectView.qml",
                "properties": () => ({"model": host.shell.gameSelect}),
                "bottomSpace": true
            },
            "TrainingView": {
                "url": "qrc:/Corvanta/Training/TrainingView.qml",
                "properties": () => ({
                        "hub": host.shell.training,
                        "calibrationHub": host.shell.calibrationHub,
                        "connectionHub": host.shell.connectionHub
                    }),
                "viewportHeight": true
            },
            "ResultView": {
                "url": "qrc:/Corvanta/Records/ResultView.qml",
                "properties": () => ({"model": host.shell.result}),
                "bottomSpace": true
            },
            "RomCalibrationView": {
                "url": "qrc:/Corvanta/Profile/RomCalibrationView.qml",
                "properties": () => ({"hub": host.shell.calibrationHub}),
                "bottomSpace": true
            },
            "HistoryView": {
                "url": "qrc:/Corvanta/Records/HistoryView.qml",
                "properties": () => ({"history": host.shell.history, "registry": host.shell.games}),
                "bottomSpace": true,
                "back": "/mine",
                "train": "/games"
            },
            "LoginView": {
                "url": "qrc:/Corvanta/Account/LoginView.qml",
                "properties": () => ({"model": host.shell.login}),
                "viewportHeight": true
            },
            "RegisterView": {
                "url": "qrc:/Corvanta/Account/RegisterView.qml",
                "properties": () => ({"model": host.shell.registration}),
                "viewportHeight": true
            },
            "MineHomeView": {
                "url": "qrc:/Corvanta/Account/MineHomeView.qml",
                "properties": () => ({"model": host.shell.mine}),
                "bottomSpace": true
            },
            "CoursesHomeView": {
                "url": "qrc:/Corvanta/Courses/CoursesHomeView.qml",
                "properties": () => ({"model": host.shell.coursesHome}),
                "bottomSpace": true
            },
            "CourseDetailView": {
                "url": "qrc:/Corvanta/Courses/CourseDetailView.qml",
                "properties": () => ({"model": host.shell.courseDetail}),
                "bottomSpace": true
            },
            "MallHomeView": {
                "url": "qrc:/Corvanta/Mall/MallHomeView.qml",
                "properties": () => ({"model": host.shell.mallHome}),
                "bottomSpace": true,
                "overlay": true
            },
            "ProductDetailView": {
                "url": "qrc:/Corvanta/Mall/ProductDetailView.qml",
                "properties": () => ({"model": host.shell.productDetail}),
                "bottomSpace": true,
                "overlay": true
            },
            "OrdersView": {
                "url": "qrc:/Corvanta/Orders/OrdersView.qml",
                "properties": () => ({"model": host.shell.orders}),
                "bottomSpace": true
            },
            "SettingsView": {
                "url": "qrc:/Corvanta/Settings/SettingsView.qml",
                "properties": () => ({"hub": host.shell.settings, "updateSettings": host.shell.updateSettings}),
                "bottomSpace": true,
                "back": "/mine"
            },
            "DisclaimerView": {
                "url": "qrc:/Corvanta/Settings/DisclaimerView.qml",
                "properties": () => ({"hub": host.shell.settings}),
                "bottomSpace": true
            },
            "DeveloperDebugView": {
                "url": "qrc:/Corvanta/Settings/DeveloperDebugView.qml",
                "properties": () => ({"hub": host.shell.settings, "connectionHub": host.shell.connectionHub}),
                "bottomSpace": true,
                "back": "/mine/settings"
            },
            "ProgressView": {
                "url": "qrc:/Corvanta/Progress/ProgressView.qml",
                "properties": () => ({"progress": host.shell.progress}),
                "bottomSpace": true,
                "back": "/mine"
            }
        })
    /// The entry of the page on screen (an empty one for a route without a page).
    property var entry: ({})
    readonly property string routePage: host.shell.routePage

    function showPage() {
        const next = host.pages[host.routePage] || {};
        if (next === host.entry)
            return;
        host.entry = next;
        if (next.url === undefined) {
            page.source = "";
            return;
        }
        const properties = next.properties();
        if (next.bottomSpace)
            properties.bottomSpace = host.bottomSpace;
        if (next.viewportHeight)
            properties.viewportHeight = host.viewportHeight;
        page.setSource(next.url, properties);
    }

    implicitHeight: page.implicitHeight

    // Another page of the route table replaces the page; a new route to the same page keeps it.
    onRoutePageChanged: host.showPage()
    Component.onCompleted: host.showPage()

    Loader {
        id: page
        width: host.width
    }

    Binding {
        target: page.item
        property: "bottomSpace"
        value: host.bottomSpace
        // The entry changes just before its page replaces the old one: the page must have the property.
        when: page.item !== null && host.entry.bottomSpace === true && page.item.bottomSpace !== undefined
    }

    Binding {
        target: page.item
        property: "viewportHeight"
        value: host.viewportHeight
        when: page.item !== null && host.entry.viewportHeight === true && page.item.viewportHeight !== undefined
    }

    Connections {
        target: page.item
        ignoreUnknownSignals: true

        function onBackRequested() {
            if (host.entry.back !== undefined)
                host.shell.backOr(host.entry.back);
        }
        function onTrainRequested() {
            if (host.entry.train !== undefined)
                host.shell.navigate(host.entry.train);
        }
        // Its dialogs keep the first-run prompt out of the way, as the switch dialog does.
        function onOverlayOpenChanged() {
            if (host.entry.overlay === true)
                host.shell.prompt.blockingOverlayVisible = page.item.overlayOpen;
        }
    }
}
