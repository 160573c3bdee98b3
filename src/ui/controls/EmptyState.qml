import QtQuick
import QtQuick.Controls
import Corvanta.Theme

// A centred icon, a message and an optional way on: empty lists and ids not in a catalogue.
Column {
    id: state

    property string icon
    property string message
    property string actionText
    property string actionTone: "primary"
    signal action

    spacing: 12

    Label {
        anchors.horizontalCenter: parent.horizontalCenter
        text: state.icon
        font.pixelSize: 44
    }
    Label {
        objectName: "emptyStateMessage"
        width: parent.width
        text: state.message
        // Messages can quote an id from the address; it is shown as typed, never as markup.
        textFormat: Text.PlainText
        color: Theme.ink
        font.pixelSize: 15
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
    AppButton {
        anchors.horizontalCenter: parent.horizontalCenter
        visible: text.length > 0
        text: state.actionText
        tone: state.actionTone
        onClicked: state.action()
    }
}
