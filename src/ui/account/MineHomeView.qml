import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Account

// "/mine": the user's home: the account, the local training overview and the way to every secondary page.
ColumnLayout {
    id: page

    required property MineHomeViewModel model
    property int bottomSpace: 24

    spacing: 0
    Accessible.role: Accessible.Pane
    Accessible.name: "我的"

    Component.onCompleted: page.model.mount()

    component Tag: Label {
        color: "white"
        font.pixelSize: 13
        font.bold: true
        padding: 4
        leftPadding: 10
        rightPadding: 10
        background: Rectangle {
            radius: height / 2
            color: "#33ffffff"
            border.color: "#66ffffff"
        }
    }

    component Card: Rectangle {
        default property alias content: cardColumn.data
        Layout.fillWidth: true
        implicitHeight: cardColumn.implicitHeight + 40
        radius: Theme.radiusMedium
        color: Theme.surface
        border.color: Theme.border

        ColumnLayout {
            id: cardColumn
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 12
        }
    }

    PageHeader {
        id: hero
        eyebrow: "Mine"
        title: "我的"
        lead: "训练数据 · 订单 · 设备 · 设置"
        Layout.fillWidth: true

        Row {
            spacing: 8
            Tag {
                objectName: "mineStatusTag"
                text: page.model.statusTag
            }
            Tag {
                objectName: "mineNameTag"
                text: page.model.nameTag
            }
        }
        Label {
            objectName: "mineHeroNote"
            text: page.model.heroNote
            color: "white"
            font.pixelSize: 14
            wrapMode: Text.Wrap
            width: parent.width
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: Math.max(hero.sidePadding, (page.width - Theme.contentMaxWidth) / 2)
        Layout.rightMargin: Layout.leftMargin
        Layout.topMargin: 20
        Layout.bottomMargin: page.bottomSpace
        spacing: 16

        Card {
            objectName: "mineAccountCard"

            Label {
                objectName: "mineAccountTitle"
                text: page.model.loggedIn ? page.model.displayName : "登录科梵达"
                color: Theme.ink
                font.pixelSize: 18
                font.bold: true
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Label {
                objectName: "mineAccountLine"
                text: page.model.loggedIn ? page.model.phoneLine : "一个账号同步训练数据、管理实物与服务订单。不登录也能先本地体验全部训练功能。"
                color: Theme.inkMuted
                font.pixelSize: 14
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "mineKeychainNote"
                visible: text.length > 0
                text: page.model.keychainNote
                color: Theme.warningText
                font.pixelSize: 13
                wrapMode: Text.Wrap
                padding: 8
                Layout.fillWidth: true
                background: Rectangle {
                    radius: Theme.radiusSmall
                    color: Theme.warningSoft
                }
            }
            Row {
                spacing: 10
                AppButton {
                    objectName: "mineLogout"
                    visible: page.model.loggedIn
                    text: "退出登录"
                    tone: "danger"
                    onClicked: logoutQuestion.open()
                }
                AppButton {
                    objectName: "mineLogin"
                    visible: !page.model.loggedIn
                    text: "登 录"
                    tone: "primary"
                    onClicked: page.model.open("/auth/login?redirect=/mine")
                }
                AppButton {
                    objectName: "mineRegister"
                    visible: !page.model.loggedIn
                    text: "注册新账号"
                    onClicked: page.model.open("/auth/register?redirect=/mine")
                }
            }
        }

        Card {
            objectName: "mineOverview"

            Label {
                text: "训练数据总览"
                color: Theme.ink
                font.pixelSize: 18
                font.bold: true
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            GridLayout {
                columns: page.width < Theme.breakpointMedium ? 2 : 4
                columnSpacing: 12
                rowSpacing: 12
                Layout.fillWidth: true

                MineStatFigure {
                    objectName: "mineCount"
                    value: page.model.countText
                    name: "训练总次数"
                    note: "全部已保存训练"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                }
                MineStatFigure {
                    objectName: "mineDuration"
                    value: page.model.durationText
                    name: "累计训练时长"
                    note: "按分钟折算"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                }
                MineStatFigure {
                    objectName: "mineToday"
                    value: page.model.todayText
                    name: "今日训练次数"
                    note: "按完成日期统计"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                }
                MineStatFigure {
                    value: "—"
                    name: "连续打卡"
                    note: "占位 · 账号体系上线后开放"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                }
            }
            Row {
                spacing: 8
                Label {
                    objectName: "minePending"
                    text: page.model.pendingText
                    color: Theme.primary
                    font.pixelSize: 13
                    padding: 4
                    leftPadding: 10
                    rightPadding: 10
                    background: Rectangle {
                        radius: height / 2
                        color: Theme.primarySoft
                    }
                }
                Label {
                    text: "后端接入后自动上报"
                    color: Theme.inkMuted
                    font.pixelSize: 13
                    padding: 4
                    leftPadding: 10
                    rightPadding: 10
                    background: Rectangle {
                        radius: height / 2
                        color: Theme.pageBackground
                        border.color: Theme.border
                    }
                }
            }
            Label {
                text: "周 / 月统计为占位说明：待账号体系与后端上线后提供周期统计与云端同步。"
                color: Theme.inkMuted
                font.pixelSize: 12
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Row {
                visible: page.model.statusLine.length > 0
                spacing: 8
                Spinner {
                    visible: page.model.loading
                    anchors.verticalCenter: parent.verticalCenter
                }
                Label {
                    objectName: "mineStatusLine"
                    text: page.model.statusLine
                    color: Theme.inkMuted
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: entries.contentHeight + 2
            radius: Theme.radiusMedium
            color: Theme.surface
            border.color: Theme.border
            clip: true

            ListView {
                id: entries
                objectName: "mineEntries"
                x: 1
                y: 1
                width: parent.width - 2
                height: contentHeight
                interactive: false
                model: page.model.entries
                Accessible.role: Accessible.List
                Accessible.name: "我的功能入口"

                delegate: MineEntryDelegate {
                    width: ListView.view.width
                    onActivated: path => page.model.open(path)
                }
            }
        }

        Label {
            objectName: "mineFooter"
            text: page.model.footerText
            color: Theme.inkMuted
            font.pixelSize: 12
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
    }

    ConfirmDialog {
        id: logoutQuestion
        objectName: "logoutQuestion"
        eyebrow: "Logout"
        heading: "退出登录"
        question: "确认退出登录？本机训练记录仍会保留。"
        confirmText: "退出登录"
        confirmTone: "danger"
        onAccepted: page.model.logout()
    }
}
