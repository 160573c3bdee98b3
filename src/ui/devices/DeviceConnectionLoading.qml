import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme
import Corvanta.Devices
import Corvanta.Controls

// The connection toast: progress of the start-up connect and of a manual reconnect.
Rectangle {
    id: toast
    objectName: "connectionToast"

    required property DeviceConnectionHub hub
    readonly property DeviceConnectionLoadingModel model: loadingModel

    visible: loadingModel.visible
    width: Math.min(Theme.toastMaxWidth, implicitWidth)
    implicitWidth: content.implicitWidth + 32
    implicitHeight: content.implicitHeight + 24
    radius: Theme.radiusMedium
    color: Theme.surface
    border.color: Theme.border

    // A polite live region: screen readers announce changes without interrupting.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: loadingModel.title + "，" + loadingModel.line

    DeviceConnectionLoadingModel {
        id: loadingModel
        hub: toast.hub
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 12
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12

        Item {
            implicitWidth: 22
            implicitHeight: 22

            Spinner {
                objectName: "toastSpinner"
                anchors.fill: parent
                visible: !loadingModel.success
                running: visible
            }
            Rectangle {
                anchors.fill: parent
                visible: loadingModel.success
                radius: width / 2
                color: "transparent"
                border.width: 3
                border.color: Theme.accent
            }
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true

            Label {
                objectName: "toastTitle"
                text: loadingModel.title
                font.bold: true
                color: loadingModel.success ? Theme.successText : Theme.ink
            }
            Label {
                objectName: "toastLine"
                text: loadingModel.line
                color: Theme.inkMuted
                wrapMode: Text.Wrap
                Layout.fillWidth: true
                Layout.maximumWidth: Theme.toastMaxWidth - 70
            }
            Label {
                objectName: "toastAttempt"
                visible: text.length > 0
                text: loadingModel.attemptText
                color: Theme.inkMuted
                font.pixelSize: Theme.fontSizeSmall
            }
        }
    }
}
