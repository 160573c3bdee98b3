import QtQuick
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls

// The page shell of a route whose content is not built yet: the hero band with the route's title.
ColumnLayout {
    id: page

    property string pageName
    property string title
    property int bottomSpace: Theme.tabBarHeight + 24

    /// Asks the host to open another route (the placeholder of "我的" links to its sub-pages).
    signal navigate(string address)

    spacing: 0
    Accessible.role: Accessible.Pane
    Accessible.name: title

    PageHero {
        objectName: "pageHero"
        title: page.title
        Layout.fillWidth: true

        AppButton {
            objectName: "mineHistoryLink"
            visible: page.pageName === "MineHomeView"
            text: "训练历史 →"
            onClicked: page.navigate("/mine/history")
        }
        AppButton {
            objectName: "mineSettingsLink"
            visible: page.pageName === "MineHomeView"
            text: "设置 →"
            onClicked: page.navigate("/mine/settings")
        }
        AppButton {
            objectName: "mineDisclaimerLink"
            visible: page.pageName === "MineHomeView"
            text: "免责声明与隐私 →"
            onClicked: page.navigate("/mine/disclaimer")
        }
    }

    Item {
        Layout.fillWidth: true
        implicitHeight: page.bottomSpace + 40
    }
}
