import QtQuick
import Corvanta.App
import Corvanta.Profile
import Corvanta.Devices
import Corvanta.Training
import Corvanta.Records
import Corvanta.Account
import Corvanta.Courses
import Corvanta.Mall
import Corvanta.Orders
import Corvanta.Settings
import Corvanta.Progress

// The page of the current route: every page of the route table has its entry in `pages` and its
// component below. Pages get what they bind to from the shell, leave `bottomSpace` free below their
// content, and sub-pages of "我的" go back through the shell.
Item {
    id: host

    required property AppShell shell
    property int bottomSpace: 0
    /// The visible height of the page area, for pages that fill the window instead of scrolling.
    property int viewportHeight: 0

    /// The built pages by the route's page name.
    readonly property var pages: ({
            "DeviceView": deviceView,
            "GameSelectView": gameSelect,
            "TrainingView": training,
            "ResultView": resultView,
            "RomCalibrationView": romCalibration,
            "HistoryView": historyPage,
            "LoginView": loginPage,
            "RegisterView": registerPage,
            "MineHomeView": minePage,
            "CoursesHomeView": coursesHome,
            "CourseDetailView": courseDetail,
            "MallHomeView": mallHome,
            "ProductDetailView": productDetail,
            "OrdersView": orders,
            "SettingsView": settingsPage,
            "DisclaimerView": disclaimerPage,
            "DeveloperDebugView": developerDebugPage,
            "ProgressView": progressPage
        })

    implicitHeight: page.implicitHeight

    Loader {
        id: page
        width: host.width
        sourceComponent: host.pages[host.shell.routePage] || null
    }

    // Qt 6.4's linter cannot see this file's ids from inside a component; they resolve at run time.
    // qmllint disable unqualified
    Component {
        id: historyPage

        HistoryView {
            history: host.shell.history
            registry: host.shell.games
            bottomSpace: host.bottomSpace
            onBackRequested: host.shell.backOr("/mine")
            onTrainRequested: host.shell.navigate("/games")
        }
    }

    Component {
        id: romCalibration

        RomCalibrationView {
            hub: host.shell.calibrationHub
            bottomSpace: host.bottomSpace
        }
    }

    Component {
        id: deviceView

        DeviceView {
            model: host.shell.deviceView
            bottomSpace: host.bottomSpace
            // Its dialogs keep the first-run prompt out of the way, as the switch dialog does.
            onOverlayOpenChanged: host.shell.prompt.blockingOverlayVisible = overlayOpen
        }
    }

    Component {
        id: gameSelect

        GameSelectView {
            model: host.shell.gameSelect
            bottomSpace: host.bottomSpace
        }
    }

    Component {
        id: training

        TrainingView {
            hub: host.shell.training
            calibrationHub: host.shell.calibrationHub
            connectionHub: host.shell.connectionHub
            viewportHeight: host.viewportHeight
        }
    }

    Component {
        id: resultView

        ResultView {
            model: host.shell.result
            bottomSpace: host.bottomSpace
        }
    }

    Component {
        id: loginPage

        LoginView {
            model: host.shell.login
            viewportHeight: host.viewportHeight
        }
    }

    Component {
        id: registerPage

        RegisterView {
            model: host.shell.registration
            viewportHeight: host.viewportHeight
        }
    }

    Component {
        id: minePage

        MineHomeView {
            model: host.shell.mine
            bottomSpace: host.bottomSpace
        }
    }

    Component {
        id: coursesHome

        CoursesHomeView {
            model: host.shell.coursesHome
            bottomSpace: host.bottomSpace
        }
    }

    Component {
        id: courseDetail

        CourseDetailView {
            model: host.shell.courseDetail
            bottomSpace: host.bottomSpace
        }
    }

    Component {
        id: mallHome

        MallHomeView {
            model: host.shell.mallHome
            bottomSpace: host.bottomSpace
            onOverlayOpenChanged: host.shell.prompt.blockingOverlayVisible = overlayOpen
        }
    }

    Component {
        id: productDetail

        ProductDetailView {
            model: host.shell.productDetail
            bottomSpace: host.bottomSpace
            onOverlayOpenChanged: host.shell.prompt.blockingOverlayVisible = overlayOpen
        }
    }

    Component {
        id: orders

        OrdersView {
            model: host.shell.orders
            bottomSpace: host.bottomSpace
        }
    }

    Component {
        id: settingsPage

        SettingsView {
            hub: host.shell.settings
            updateSettings: host.shell.updateSettings
            bottomSpace: host.bottomSpace
            onBackRequested: host.shell.backOr("/mine")
        }
    }

    Component {
        id: disclaimerPage

        DisclaimerView {
            hub: host.shell.settings
            bottomSpace: host.bottomSpace
        }
    }

    Component {
        id: developerDebugPage

        DeveloperDebugView {
            hub: host.shell.settings
            connectionHub: host.shell.connectionHub
            bottomSpace: host.bottomSpace
            onBackRequested: host.shell.backOr("/mine/settings")
        }
    }

    Component {
        id: progressPage

        ProgressView {
            progress: host.shell.progress
            bottomSpace: host.bottomSpace
            onBackRequested: host.shell.backOr("/mine")
        }
    }
    // qmllint enable unqualified
}
