import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Controls
import Corvanta.Devices
import Corvanta.Settings

// The developer diagnostics page ("/mine/settings/debug"): connecting a sensor, its live values and
// plot, a few direct sensor actions and the latency self-test.
SettingsPage {
    id: page

    required property SettingsHub hub
    required property DeviceConnectionHub connectionHub
    readonly property DeveloperDebugViewModel model: debug

    objectName: "developerDebugView"
    eyebrow: "Developer Diagnostics"
    title: "开发者诊断"

    DeveloperDebugViewModel {
        id: debug
        hub: page.hub
    }

    SettingsCard {
        objectName: "connectionCard"
        title: "连接设备"

        DeviceConnectionPanel {
            objectName: "debugConnectionPanel"
            hub: page.connectionHub
            Layout.fillWidth: true
        }
    }

    SettingsCard {
        objectName: "sensorStatusCard"
        title: "传感器状态"

        Label {
            objectName: "stateLine"
            text: debug.stateLine
            color: Theme.ink
            Layout.fillWidth: true
        }
        Label {
            objectName: "angleLine"
            text: debug.angleLine
            color: Theme.ink
            Layout.fillWidth: true
        }
        Label {
            objectName: "gameInputLine"
            text: debug.gameInputLine
            color: Theme.ink
            Layout.fillWidth: true
        }
        Label {
            objectName: "zeroLine"
            text: debug.zeroLine
            color: Theme.ink
            Layout.fillWidth: true
        }
        Label {
            text: "设备电量"
            color: Theme.ink
            font.pixelSize: 15
            font.bold: true
            Layout.topMargin: 6
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Label {
            objectName: "batteryLine"
            text: debug.batteryLine
            color: Theme.ink
            Layout.fillWidth: true
        }
        Label {
            objectName: "batteryUpdatedLine"
            text: debug.batteryUpdatedLine
            color: Theme.ink
            Layout.fillWidth: true
        }
        CodeLine {
            objectName: "batteryHexLine"
            text: debug.batteryHexLine
        }
        CodeLine {
            objectName: "notifyLine"
            text: debug.notifyLine
        }

        Flow {
            spacing: 10
            Layout.fillWidth: true
            Layout.topMargin: 6

            AppButton {
                objectName: "readBatteryButton"
                text: debug.batteryButtonText
                enabled: debug.batteryEnabled
                onClicked: debug.readBattery()
            }
            AppButton {
                objectName: "recalibrateButton"
                text: "手动中心校准"
                onClicked: debug.recalibrate()
            }
            AppButton {
                objectName: "disconnectButton"
                text: debug.disconnectButtonText
                tone: "danger"
                onClicked: debug.disconnectDevice()
            }
        }
        Label {
            objectName: "debugActionError"
            visible: text.length > 0
            text: debug.actionError
            color: Theme.danger
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }

    SettingsCard {
        objectName: "plotCard"
        title: "最近 10 秒"

        Item {
            id: plotHost
            objectName: "signalPlot"
            implicitHeight: 260
            Layout.fillWidth: true
            Accessible.role: Accessible.Chart
            Accessible.name: "最近 10 秒的 angleX、angleY 与 GameInput 曲线"

            Component.onCompleted: debug.mountPlot(plotHost)
        }
    }

    SettingsCard {
        objectName: "latencyCard"
        title: "延迟自检"

        Label {
            text: "测量 500 帧内传感器通知到画面显示的延迟。"
            color: Theme.inkMuted
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        AppButton {
            objectName: "latencyButton"
            text: debug.latencyButtonText
            enabled: debug.connected && !debug.latencyRunning
            onClicked: debug.startLatencyTest()
        }
        Label {
            objectName: "latencyResult"
            text: debug.latencyResult
            color: Theme.ink
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            Accessible.role: Accessible.StatusBar
            Accessible.name: text
        }
    }
}
