import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Training

// The game list ("/games"): the catalogue's games with their availability for the bound device.
ColumnLayout {
    id: page

    required property GameSelectViewModel model
    property int bottomSpace: 24
    readonly property int sidePadding: width < Theme.breakpointMedium ? 14 : width < Theme.breakpointWide ? 18 : 24
    readonly property int columnWidth: Math.min(Theme.contentMaxWidth, width - 2 * sidePadding)

    spacing: 0
    Accessible.role: Accessible.Pane
    Accessible.name: "训练游戏"

    Component.onCompleted: page.model.pageOpened()
    Component.onDestruction: page.model.pageClosed()

    PageHeader {
        eyebrow: "训练中心"
        title: "训练游戏"
        lead: "连接设备后自动过滤适配游戏；新增设备与游戏由后端目录动态下发。"
        Layout.fillWidth: true

        Row {
            spacing: 8

            HeroTag {
                text: page.model.deviceTag
            }
            HeroTag {
                text: page.model.measureTag
            }
        }
    }

    ColumnLayout {
        spacing: 16
        Layout.preferredWidth: page.columnWidth
        Layout.maximumWidth: page.columnWidth
        Layout.leftMargin: (page.width - page.columnWidth) / 2
        Layout.topMargin: 22

        Label {
            objectName: "gamesUnavailable"
            visible: text.length > 0
            text: page.model.unavailableText
            color: Theme.danger
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        Label {
            objectName: "gamesError"
            visible: text.length > 0
            text: page.model.errorMessage
            color: Theme.danger
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        Label {
            objectName: "gamesNotice"
            visible: text.length > 0
            text: page.model.notice
            color: Theme.warningText
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.StatusBar
            Accessible.name: text
        }

        Rectangle {
            objectName: "gamesBanner"
            visible: page.model.bannerText.length > 0
            radius: Theme.radiusMedium
            color: Theme.primarySoft
            implicitHeight: bannerRow.implicitHeight + 24
            Layout.fillWidth: true

            RowLayout {
                id: bannerRow
                x: 16
                width: parent.width - 32
                anchors.verticalCenter: parent.verticalCenter

                Label {
                    text: page.model.bannerText
                    color: Theme.ink
                    font.pixelSize: 15
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                AppButton {
                    text: page.model.bannerButton
                    tone: "primary"
                    onClicked: page.model.openDevices()
                }
            }
        }

        Label {
            objectName: "gamesLoading"
            visible: page.model.loading
            text: "游戏目录加载中…"
            color: Theme.inkMuted
            Accessible.role: Accessible.StatusBar
            Accessible.name: text
        }

        Column {
            objectName: "gamesEmpty"
            visible: !page.model.loading && page.model.gameCount === 0
            spacing: 6
            Layout.fillWidth: true

            Label {
                text: "🎮"
                font.pixelSize: 34
                anchors.horizontalCenter: parent.horizontalCenter
                Accessible.ignored: true
            }
            Label {
                text: "暂无游戏，敬请期待（目录由后端下发）"
                color: Theme.inkMuted
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }

        Flow {
            id: grid
            objectName: "gameGrid"
            // Cards are at least 300 px wide: one column on narrow windows, up to three on wide ones.
            readonly property int columns: Math.max(1, Math.min(3, Math.floor((page.columnWidth + spacing) / (300 + spacing))))
            readonly property real cardWidth: (page.columnWidth - (columns - 1) * spacing) / columns

            visible: page.model.gameCount > 0
            spacing: 16
            Layout.fillWidth: true

            Repeater {
                model: page.model.games
                // Wired here rather than in the delegate, which sees only its own model row.
                onItemAdded: (index, item) => {
                    const card = item as GameCardDelegate;
                    card.width = Qt.binding(() => grid.cardWidth);
                    card.startRequested.connect(row => page.model.start(row));
                }

                delegate: GameCardDelegate {}
            }
        }
    }

    component HeroTag: Rectangle {
        property alias text: heroTagLabel.text

        visible: text.length > 0
        radius: 8
        color: Theme.surface
        implicitWidth: heroTagLabel.implicitWidth + 16
        implicitHeight: heroTagLabel.implicitHeight + 8

        Label {
            id: heroTagLabel
            anchors.centerIn: parent
            color: Theme.primary
            font.pixelSize: 13
        }
    }

    Item {
        implicitHeight: page.bottomSpace
        Layout.fillWidth: true
    }
}
