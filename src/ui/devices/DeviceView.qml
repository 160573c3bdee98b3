import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Devices
import Corvanta.Controls

// The device page ("/devices", the landing page): the device library as cards with their live state,
// connecting a new device and the product note, plus the page's dialogs.
ColumnLayout {
    id: page

    required property DeviceViewModel model
    property int bottomSpace: 24
    readonly property int sidePadding: width < Theme.breakpointMedium ? 14 : width < Theme.breakpointWide ? 18 : 24
    readonly property int columnWidth: Math.min(Theme.contentMaxWidth, width - 2 * sidePadding)
    /// A device dialog or the unbind question is open (it keeps the first-run prompt out of the way).
    readonly property bool overlayOpen: page.model.overlayOpen

    spacing: 0
    Accessible.role: Accessible.Pane
    Accessible.name: "设备首页"

    Component.onCompleted: page.model.pageOpened()
    Component.onDestruction: page.model.pageClosed()

    PageHeader {
        eyebrow: "Device Hub"
        title: "设备首页"
        lead: "连接科梵达智能训练设备，自动解锁适配游戏。"
        Layout.fillWidth: true

        AppButton {
            objectName: "allGamesButton"
            text: "全部游戏 →"
            onClicked: page.model.openAllGames()
        }
    }

    ColumnLayout {
        spacing: 18
        Layout.preferredWidth: page.columnWidth
        Layout.maximumWidth: page.columnWidth
        Layout.leftMargin: (page.width - page.columnWidth) / 2
        Layout.topMargin: 22

        Label {
            objectName: "deviceNotice"
            visible: text.length > 0
            text: page.model.notice
            color: Theme.successText
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.StatusBar
            Accessible.name: text
        }
        Label {
            objectName: "deviceError"
            visible: text.length > 0
            text: page.model.errorMessage
            color: Theme.danger
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        // "我的设备"
        ColumnLayout {
            spacing: 10
            Layout.fillWidth: true

            RowLayout {
                Layout.fillWidth: true
                Label {
                    text: "我的设备"
                    color: Theme.ink
                    font.pixelSize: 20
                    font.bold: true
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Item {
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "deviceCount"
                    text: page.model.countText
                    color: Theme.inkMuted
                    font.pixelSize: 13
                }
            }

            Label {
                objectName: "libraryLoading"
                visible: page.model.loading
                text: "正在读取设备库…"
                color: Theme.inkMuted
            }

            Rectangle {
                objectName: "libraryEmpty"
                visible: !page.model.loading && page.model.deviceCount === 0
                radius: Theme.radiusMedium
                color: Theme.surface
                border.color: Theme.border
                implicitHeight: emptyColumn.implicitHeight + 40
                Layout.fillWidth: true

                Column {
                    id: emptyColumn
                    anchors.centerIn: parent
                    spacing: 6

                    Label {
                        text: "📡"
                        font.pixelSize: 34
                        anchors.horizontalCenter: parent.horizontalCenter
                        Accessible.ignored: true
                    }
                    Label {
                        text: "还没有绑定设备，点击下方连接设备"
                        color: Theme.inkMuted
                        anchors.horizontalCenter: parent.horizontalCenter
                    }
                }
            }

            Flow {
                id: grid
                objectName: "deviceGrid"
                // Cards are at least 300 px wide: one column on narrow windows, up to three on wide ones.
                readonly property int columns: Math.max(1, Math.min(3, Math.floor((page.columnWidth + spacing) / (300 + spacing))))
                readonly property real cardWidth: (page.columnWidth - (columns - 1) * spacing) / columns

                visible: page.model.deviceCount > 0
                spacing: 16
                Layout.fillWidth: true

                Repeater {
                    model: page.model.devices
                    // Wired here rather than in the delegate, which sees only its own model row.
                    onItemAdded: (index, item) => {
                        const card = item as DeviceCardDelegate;
                        card.width = Qt.binding(() => grid.cardWidth);
                        card.activateRequested.connect(deviceId => page.model.activate(deviceId));
                        card.reconnectRequested.connect(() => page.model.reconnect());
                        card.unbindRequested.connect(deviceId => page.model.requestUnbind(deviceId));
                        card.dialogRequested.connect((kind, deviceId) => page.model.openDialog(kind, deviceId));
                    }

                    delegate: DeviceCardDelegate {}
                }
            }
        }

        // "连接设备"
        ColumnLayout {
            spacing: 10
            Layout.fillWidth: true

            Label {
                text: "连接设备"
                color: Theme.ink
                font.pixelSize: 20
                font.bold: true
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Label {
                text: "搜索附近的科梵达训练设备并完成配对，配对成功后自动登记到设备库并设为当前运行设备。"
                color: Theme.inkMuted
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Label {
                objectName: "boundLine"
                visible: text.length > 0
                text: page.model.boundLine
                color: Theme.ink
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            AppButton {
                objectName: "connectNewButton"
                text: "连接新设备"
                tone: "primary"
                enabled: page.model.connectNewEnabled
                implicitHeight: 52
                Layout.fillWidth: true
                onClicked: page.model.openDialog("connect")
            }
            Label {
                objectName: "waitingMessage"
                visible: text.length > 0
                text: page.model.waitingMessage
                color: Theme.danger
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }

        Rectangle {
            objectName: "productNote"
            radius: Theme.radiusMedium
            color: Theme.primarySoft
            implicitHeight: note.implicitHeight + 28
            Layout.fillWidth: true
            Accessible.role: Accessible.Note
            Accessible.name: "产品说明"

            RowLayout {
                id: note
                x: 16
                y: 14
                width: parent.width - 32
                spacing: 12

                Label {
                    text: "ⓘ"
                    color: Theme.primary
                    font.pixelSize: 20
                    verticalAlignment: Text.AlignTop
                    Layout.fillHeight: true
                    Accessible.ignored: true
                }
                ColumnLayout {
                    spacing: 6
                    Layout.fillWidth: true

                    Label {
                        text: "<b>消费级健身设备：</b>本设备为面向大众的消费级主动训练硬件，无电机、无被动驱动，每次训练都由你主动发力完成。"
                        textFormat: Text.StyledText
                        Accessible.name: "消费级健身设备：本设备为面向大众的消费级主动训练硬件，无电机、无被动驱动，每次训练都由你主动发力完成。"
                        color: Theme.ink
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Label {
                        text: "<b>产品定位：</b>仅用于日常健身与锻炼，非医疗用途产品，不做疾病防治相关功能；如有健康疑问请咨询专业人士，训练请量力而行。"
                        textFormat: Text.StyledText
                        Accessible.name: "产品定位：仅用于日常健身与锻炼，非医疗用途产品，不做疾病防治相关功能；如有健康疑问请咨询专业人士，训练请量力而行。"
                        color: Theme.ink
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }

    Item {
        Layout.fillWidth: true
        implicitHeight: page.bottomSpace
    }

    DialogSlot {
        wanted: page.model.dialogKind === "connect"
        sourceComponent: DeviceConnectDialog {
            dialogModel: page.model.connectDialog
            visible: page.model.dialogKind === "connect"
            onClosed: if (page.model.dialogKind === "connect") page.model.closeDialog()
        }
    }

    DialogSlot {
        wanted: page.model.dialogKind === "rename"
        sourceComponent: DeviceRenameDialog {
            form: page.model.renameForm
            visible: page.model.dialogKind === "rename"
            onClosed: if (page.model.dialogKind === "rename") page.model.closeDialog()
        }
    }

    DialogSlot {
        wanted: page.model.dialogKind === "manual"
        sourceComponent: DeviceManualDialog {
            entry: page.model.dialogEntry
            visible: page.model.dialogKind === "manual"
            onClosed: if (page.model.dialogKind === "manual") page.model.closeDialog()
        }
    }

    DialogSlot {
        wanted: page.model.dialogKind === "firmware"
        sourceComponent: DeviceFirmwareDialog {
            entry: page.model.dialogEntry
            check: page.model.firmwareCheck
            visible: page.model.dialogKind === "firmware"
            onClosed: if (page.model.dialogKind === "firmware") page.model.closeDialog()
        }
    }

    DialogSlot {
        wanted: page.model.dialogKind === "selfcheck"
        sourceComponent: DeviceSelfCheckDialog {
            entry: page.model.dialogEntry
            visible: page.model.dialogKind === "selfcheck"
            onClosed: if (page.model.dialogKind === "selfcheck") page.model.closeDialog()
        }
    }

    DialogSlot {
        wanted: page.model.unbindConfirmationOpen
        sourceComponent: AppDialog {
            objectName: "unbindConfirmation"
            eyebrow: "Device"
            heading: "解绑设备"
            z: Theme.zDeviceDialog
            visible: page.model.unbindConfirmationOpen
            onClosed: page.model.cancelUnbind()

            Label {
                objectName: "unbindQuestion"
                text: page.model.unbindQuestion
                color: Theme.ink
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            RowLayout {
                spacing: 10
                Layout.fillWidth: true

                Item {
                    Layout.fillWidth: true
                }
                AppButton {
                    objectName: "unbindCancel"
                    text: "取消"
                    onClicked: page.model.cancelUnbind()
                }
                AppButton {
                    objectName: "unbindConfirm"
                    text: "解绑"
                    tone: "danger"
                    onClicked: page.model.confirmUnbind()
                }
            }
        }
    }
}
