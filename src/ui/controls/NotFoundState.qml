import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Corvanta.Theme

// What a page shows for an id that is not in its catalogue: an icon, the message and one way back.
ColumnLayout {
    id: state

    property string icon
    property string message
    property string actionText
    signal action

    spacing: 12

    Label {
        text: state.icon
        font.pixelSize: 44
        Layout.alignment: Qt.AlignHCenter
    }
    Label {
        objectName: "notFoundMessage"
        text: state.message
        color: Theme.ink
        font.pixelSize: 15
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        Layout.fillWidth: true
    }
    AppButton {
        text: state.actionText
        tone: "primary"
        Layout.alignment: Qt.AlignHCenter
        onClicked: state.action()
    }
}
